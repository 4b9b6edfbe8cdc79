#pragma once
// Opening a web address in the user's browser. Addresses can come from the
// network (the advertisement's link), so only http and https addresses are
// handed to the shell: anything else could name a program or a local file.
#include "ValueForms.h"

#include <functional>

namespace rt {

bool IsWebUrl(const Text& target);

struct UrlRequest {
  Text Target, Parameters, Verb;
  int Show;
};
// The opener that does the work: the shell by default; tests put their own here
// so that no browser starts.
using UrlOpener = std::function<bool(const UrlRequest&)>;
void SetUrlOpener(UrlOpener opener);  // an empty opener restores the shell

// True when the shell took the address; false for an address that is not a
// web address, without asking the shell.
bool OpenUrl(const Text& target, const Text& parameters = {}, const Text& verb = L"open",
             int show = 1 /* SW_SHOWNORMAL */);

}  // namespace rt
