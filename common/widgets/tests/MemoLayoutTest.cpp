#include "MemoTestSupport.h"
