#include "ComCtrls.h"

#include <algorithm>

namespace {

int CALLBACK CompareItems(LPARAM A, LPARAM B, LPARAM Data) {
  auto* V = reinterpret_cast<TListView*>(Data);
  int R = 0;
  if (V->OnCompare) V->OnCompare(V, reinterpret_cast<TListItem*>(A), reinterpret_cast<TListItem*>(B), R);
  return R;
}

LRESULT Send(const TListView* V, UINT Msg, WPARAM W = 0, LPARAM L = 0) {
  return SendMessageW(const_cast<TListView*>(V)->GetHandle(), Msg, W, L);
}

}  // namespace

int TListItem::GetIndex() const { return FOwner->IndexOf(this); }

bool TListItem::GetChecked() const {
  const int I = GetIndex();
  return I >= 0 && ((Send(FOwner, LVM_GETITEMSTATE, I, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void TListItem::SetChecked(bool Value) {
  const int I = GetIndex();
  if (I < 0) return;
  LVITEMW It{};
  It.stateMask = LVIS_STATEIMAGEMASK;
  It.state = INDEXTOSTATEIMAGEMASK(Value ? 2 : 1);
  Send(FOwner, LVM_SETITEMSTATE, I, reinterpret_cast<LPARAM>(&It));
}

bool TListItem::GetSelected() const {
  const int I = GetIndex();
  return I >= 0 && (Send(FOwner, LVM_GETITEMSTATE, I, LVIS_SELECTED) & LVIS_SELECTED);
}

void TListItem::SetSelected(bool Value) {
  const int I = GetIndex();
  if (I < 0) return;
  LVITEMW It{};
  It.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  It.state = Value ? LVIS_SELECTED | LVIS_FOCUSED : 0;
  Send(FOwner, LVM_SETITEMSTATE, I, reinterpret_cast<LPARAM>(&It));
}

void TListItem::MakeVisible() {
  const int I = GetIndex();
  if (I >= 0) Send(FOwner, LVM_ENSUREVISIBLE, I, FALSE);
}

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 250;
  FHeight = 150;
  FTabStop = true;
  FControlStyle &= ~uint32_t(csClickEvents | csCaptureMouse);
}

TListView::~TListView() {
  // Rows die with the window; no event reaches a half-destroyed view.
  OnItemChecked = nullptr;
  OnSelectItem = nullptr;
  OnItemColor = nullptr;
}

void TListView::CreateParams(TCreateParams& P) {
  INITCOMMONCONTROLSEX Init{sizeof(Init), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&Init);
  TWinControl::CreateParams(P);
  CreateSubClass(P, WC_LISTVIEWW);
  P.Style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
  P.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd() {
  TWinControl::CreateWnd();
  ApplyExtendedStyle();
  for (size_t I = 0; I < FColumns.size(); ++I) InsertColumn(int(I));
  FitAutoSizeColumn();
  // Rows made before the window (none in the usual order) are put in now.
  std::vector<std::unique_ptr<TListItem>> Items = std::move(FItems);
  FItems.clear();
  for (auto& It : Items) {
    FItems.push_back(std::move(It));
    InsertRow(FItems.back().get(), int(FItems.size()) - 1, false);
  }
}

void TListView::ApplyExtendedStyle() {
  if (!FHandle) return;
  const DWORD Mask = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
  const DWORD Ex = (FCheckboxes ? LVS_EX_CHECKBOXES : 0) | (FRowSelect ? LVS_EX_FULLROWSELECT : 0);
  SendMessageW(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, Mask, Ex);
}

void TListView::SetCheckboxes(bool Value) {
  FCheckboxes = Value;
  ApplyExtendedStyle();
}

void TListView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  ApplyExtendedStyle();
}

void TListView::InsertColumn(int Index) {
  LVCOLUMNW C{};
  C.mask = LVCF_TEXT | LVCF_WIDTH;
  C.pszText = const_cast<wchar_t*>(FColumns[size_t(Index)].Caption.c_str());
  C.cx = FColumns[size_t(Index)].Width;
  SendMessageW(FHandle, LVM_INSERTCOLUMNW, Index, reinterpret_cast<LPARAM>(&C));
}

TListColumn& TListView::AddColumn(const String& Caption, int Width) {
  TListColumn C;
  C.Caption = Caption;
  C.Width = Width;
  FColumns.push_back(C);
  if (FHandle) InsertColumn(int(FColumns.size()) - 1);
  return FColumns.back();
}

int TListView::GetColumnWidth(int Index) {
  if (!HandleAllocated()) return FColumns.at(Index).Width;
  return int(Send(this, LVM_GETCOLUMNWIDTH, Index));
}

void TListView::FitAutoSizeColumn() {
  if (!FHandle) return;
  int Auto = -1, Others = 0;
  for (int I = 0; I < int(FColumns.size()); ++I) {
    if (FColumns[I].AutoSize) Auto = I;
    else Others += GetColumnWidth(I);
  }
  if (Auto < 0) return;
  RECT R;
  ::GetClientRect(FHandle, &R);
  const int W = std::max(FColumns[Auto].MinWidth, int(R.right) - Others);
  SendMessageW(FHandle, LVM_SETCOLUMNWIDTH, Auto, MAKELPARAM(W, 0));
}

void TListView::Resize() {
  FitAutoSizeColumn();
  TWinControl::Resize();
}

void TListView::InsertRow(TListItem* Item, int Index, bool Checked) {
  FFilling = true;
  LVITEMW It{};
  It.mask = LVIF_TEXT | LVIF_PARAM;
  It.iItem = Index;
  It.pszText = const_cast<wchar_t*>(Item->Caption.c_str());
  It.lParam = reinterpret_cast<LPARAM>(Item);
  const int At = int(SendMessageW(FHandle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&It)));
  for (size_t S = 0; S < Item->SubItems.size(); ++S) {
    LVITEMW Sub{};
    Sub.iSubItem = int(S) + 1;
    Sub.pszText = const_cast<wchar_t*>(Item->SubItems[S].c_str());
    SendMessageW(FHandle, LVM_SETITEMTEXTW, At, reinterpret_cast<LPARAM>(&Sub));
  }
  FFilling = false;
  if (FCheckboxes) {
    // Checking at insertion is part of filling, not a user's change.
    FFilling = true;
    Item->SetChecked(Checked);
    FFilling = false;
  }
}

TListItem* TListView::AddItem(const String& Caption, const std::vector<String>& SubItems, intptr_t Data, bool Checked) {
  HandleNeeded();
  FItems.emplace_back(new TListItem(this));
  TListItem* Item = FItems.back().get();
  Item->Caption = Caption;
  Item->SubItems = SubItems;
  Item->Data = Data;
  InsertRow(Item, int(FItems.size()) - 1, Checked);
  return Item;
}

void TListView::Clear() {
  FFilling = true;
  if (FHandle) SendMessageW(FHandle, LVM_DELETEALLITEMS, 0, 0);
  FFilling = false;
  FItems.clear();
}

int TListView::IndexOf(const TListItem* Item) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == Item) return int(I);
  return -1;
}

TListItem* TListView::GetSelected() const {
  if (!FHandle) return nullptr;
  const int I = int(Send(this, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  return I >= 0 && I < int(FItems.size()) ? FItems[I].get() : nullptr;
}

TListItem* TListView::GetItemAt(int X, int Y) const {
  if (!FHandle) return nullptr;
  LVHITTESTINFO H{};
  H.pt = {X, Y};
  const int I = int(Send(this, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&H)));
  return I >= 0 && I < int(FItems.size()) && (H.flags & LVHT_ONITEM) ? FItems[I].get() : nullptr;
}

void TListView::AlphaSort() {
  if (!FHandle || !OnCompare) return;
  SendMessageW(FHandle, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&CompareItems));
  // The model follows the order the view now shows.
  std::vector<std::unique_ptr<TListItem>> Sorted;
  for (int I = 0; I < int(FItems.size()); ++I) {
    LVITEMW It{};
    It.mask = LVIF_PARAM;
    It.iItem = I;
    SendMessageW(FHandle, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&It));
    for (auto& P : FItems)
      if (P && P.get() == reinterpret_cast<TListItem*>(It.lParam)) Sorted.push_back(std::move(P));
  }
  if (Sorted.size() == FItems.size()) FItems = std::move(Sorted);
}

void TListView::BeginUpdate() {
  if (FUpdateCount++ == 0 && FHandle) SendMessageW(FHandle, WM_SETREDRAW, FALSE, 0);
}

void TListView::EndUpdate() {
  if (FUpdateCount == 0 || --FUpdateCount > 0 || !FHandle) return;
  SendMessageW(FHandle, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(FHandle, nullptr, TRUE);
}

bool TListView::HeaderNotify(const NMHDR* H, LRESULT& Result) {
  if (H->code != HDN_BEGINTRACKW && H->code != HDN_BEGINTRACKA && H->code != HDN_ITEMCHANGINGW &&
      H->code != HDN_ITEMCHANGINGA && H->code != HDN_DIVIDERDBLCLICKW && H->code != HDN_DIVIDERDBLCLICKA)
    return false;
  const auto* N = reinterpret_cast<const NMHEADERW*>(H);
  if (N->iItem < 0 || N->iItem >= int(FColumns.size())) return false;
  const TListColumn& C = FColumns[N->iItem];
  if (H->code == HDN_ITEMCHANGINGW || H->code == HDN_ITEMCHANGINGA) {
    // A width below the minimum, or any change of a fixed one, is refused.
    if (!N->pitem || !(N->pitem->mask & HDI_WIDTH)) return false;
    if (C.Fixed || N->pitem->cxy < C.MinWidth) {
      Result = TRUE;
      return true;
    }
    return false;
  }
  if (C.Fixed) {
    Result = TRUE;
    return true;
  }
  return false;
}

void TListView::ItemChanged(const NMLISTVIEW* N) {
  if (FFilling || N->iItem < 0 || N->iItem >= int(FItems.size()) || !(N->uChanged & LVIF_STATE)) return;
  TListItem* Item = FItems[N->iItem].get();
  const UINT Changed = N->uOldState ^ N->uNewState;
  // A state image that appears is the row being set up, not a check.
  if ((Changed & LVIS_STATEIMAGEMASK) && (N->uOldState & LVIS_STATEIMAGEMASK) && OnItemChecked)
    OnItemChecked(this, Item);
  if ((Changed & LVIS_SELECTED) && OnSelectItem) OnSelectItem(this, Item, N->uNewState & LVIS_SELECTED);
}

LRESULT TListView::CustomDraw(NMLVCUSTOMDRAW* D) {
  if (D->nmcd.dwDrawStage == CDDS_PREPAINT) return OnItemColor ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
  if (D->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const size_t I = D->nmcd.dwItemSpec;
    if (I < FItems.size() && OnItemColor) {
      TColor C = clWindow;
      OnItemColor(this, FItems[I].get(), C);
      D->clrTextBk = ColorToRGB(C);
    }
  }
  return CDRF_DODEFAULT;
}

void TListView::Dispatch(TMessage& M) {
  if (M.Msg == WM_NOTIFY && M.LParam) {
    const auto* H = reinterpret_cast<const NMHDR*>(M.LParam);
    if (FHandle && H->hwndFrom == reinterpret_cast<HWND>(SendMessageW(FHandle, LVM_GETHEADER, 0, 0))) {
      LRESULT R = 0;
      if (HeaderNotify(H, R)) {
        M.Result = R;
        return;
      }
      if (H->code == HDN_ENDTRACKW || H->code == HDN_ENDTRACKA) {
        DefaultHandler(M);
        FitAutoSizeColumn();
        return;
      }
    }
  }
  if (M.Msg == CN_NOTIFY && M.LParam) {
    auto* H = reinterpret_cast<NMHDR*>(M.LParam);
    switch (H->code) {
      case LVN_ITEMCHANGED: ItemChanged(reinterpret_cast<const NMLISTVIEW*>(H)); M.Result = 0; return;
      case LVN_COLUMNCLICK:
        if (OnColumnClick) OnColumnClick(this, reinterpret_cast<const NMLISTVIEW*>(H)->iSubItem);
        M.Result = 0;
        return;
      case NM_CUSTOMDRAW: M.Result = CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(H)); return;
      case LVN_DELETEITEM:
      case LVN_DELETEALLITEMS: M.Result = 0; return;
    }
  }
  TWinControl::Dispatch(M);
}
