// Unit BaseVectorForm: the ready-made vector form of the library, with its caption
// bar and the five caption buttons; the name editor and the wrapper's windows
// derive from it. Built in code under the loading state, then loaded as a tree.
#pragma once
#include "NewCaption.h"
#include "QuickCheckBox.h"
#include "WPVectorForm.h"

class TQVBaseVectorForm : public TVectorForm {
public:
  explicit TQVBaseVectorForm(TComponent* AOwner);

  TNewCaption* NewCaption = nullptr;
  TSysBtn* MaxBtn = nullptr;
  TSysBtn* MinBtn = nullptr;
  TSysBtn* MenuBtn = nullptr;
  TSysBtn* CaptionizeBtn = nullptr;
  TSysBtn* CloseBtn = nullptr;

  // Controls tagged 100..130 sit in the caption band, ordered by Tag, the one
  // tagged 100 at the left.
  void FormAlignPosition(TWinControl* Sender, TControl* Control, int& NewLeft, int& NewTop, int& NewWidth,
                         int& NewHeight, TRect& AlignRect, TAlignInfo AlignInfo);
  bool FormAlignInsertBefore(TWinControl* Sender, TControl* C1, TControl* C2);
};
