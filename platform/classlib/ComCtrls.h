#pragma once
// The list view of our class library over the system's class: report view with
// columns (fixed, minimum and auto-sized widths), rows with sub-items, data and
// check marks, sorting through a compare event, row colours, hit tests.
// Windows builds only.
#include "Controls.h"

#include <commctrl.h>

#include <memory>

class TListView;

class TListItem {
public:
  String Caption;
  std::vector<String> SubItems;
  intptr_t Data = 0;
  TListView* GetOwner() const { return FOwner; }
  // The row's place in the view as shown now; -1 once it is gone.
  int GetIndex() const;
  bool GetChecked() const;
  void SetChecked(bool Value);
  bool GetSelected() const;
  void SetSelected(bool Value);
  void MakeVisible();

private:
  friend class TListView;
  explicit TListItem(TListView* AOwner) : FOwner(AOwner) {}
  TListView* FOwner;
};

struct TListColumn {
  String Caption;
  int Width = 50;
  int MinWidth = 0;
  bool Fixed = false;     // the user cannot change its width
  bool AutoSize = false;  // takes the width the other columns leave
};

using TLVCheckedItemEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, int Column)>;
using TLVCompareEvent = std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int& Compare)>;
using TLVItemColorEvent = std::function<void(TObject* Sender, TListItem* Item, TColor& Background)>;

class TListView : public TWinControl {
public:
  explicit TListView(TComponent* AOwner);
  ~TListView() override;

  void SetCheckboxes(bool Value);
  void SetRowSelect(bool Value);
  // The column's limits are read when the user resizes it.
  TListColumn& AddColumn(const String& Caption, int Width);
  int GetColumnCount() const { return int(FColumns.size()); }
  TListColumn& GetColumn(int Index) { return FColumns.at(Index); }
  // Gives the auto-sized column the width the others leave (also at each resize).
  void FitAutoSizeColumn();
  // The width a column has in the window now.
  int GetColumnWidth(int Index);

  // A new last row; its texts are fixed once it is added.
  TListItem* AddItem(const String& Caption, const std::vector<String>& SubItems, intptr_t Data, bool Checked = false);
  int GetItemCount() const { return int(FItems.size()); }
  // Rows in the order shown.
  TListItem* GetItem(int Index) const { return FItems.at(Index).get(); }
  void Clear();
  TListItem* GetSelected() const;
  // The row at a point of the client area, nil when there is none.
  TListItem* GetItemAt(int X, int Y) const;
  // Orders the rows by OnCompare.
  void AlphaSort();
  // Redraws suspended between the two (counted).
  void BeginUpdate();
  void EndUpdate();

  TLVCheckedItemEvent OnItemChecked;
  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TLVItemColorEvent OnItemColor;

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;

private:
  friend class TListItem;
  int IndexOf(const TListItem* Item) const;
  void InsertRow(TListItem* Item, int Index, bool Checked);
  void InsertColumn(int Index);
  void ApplyExtendedStyle();
  bool HeaderNotify(const NMHDR* H, LRESULT& Result);
  void ItemChanged(const NMLISTVIEW* N);
  LRESULT CustomDraw(NMLVCUSTOMDRAW* D);
  std::vector<TListColumn> FColumns;
  std::vector<std::unique_ptr<TListItem>> FItems;
  bool FCheckboxes = false, FRowSelect = false, FFilling = false;
  int FUpdateCount = 0;
};
