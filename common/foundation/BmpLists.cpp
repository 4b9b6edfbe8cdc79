#include "BmpLists.h"

TDIBmpList::TDIBmpList(TComponent* AOwner) : TComponent(AOwner), FGlyph(new TDIBmp()) {
  FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
}

TDIBmpList::~TDIBmpList() { delete FGlyph; }

void TDIBmpList::GlyphChanged(TObject*) {
  if (FGlyph->GetEmpty()) return;
  FDefaultWidth = FGlyph->GetImageWidth();
  FDefaultHeight = FGlyph->GetHeight();
}
