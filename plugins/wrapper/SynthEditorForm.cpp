#include "SynthEditorForm.h"

#include "VX_NativePlug.h"
#include "WrapperHost.h"

namespace {

const wchar_t* const FormClass = L"VexoWrapperEditorForm";
constexpr int FormWidth = 480, FormHeight = 320;

void RegisterFormClass() {
  WNDCLASSW C{};
  if (GetClassInfoW(ThisModule(), FormClass, &C)) return;
  C.lpfnWndProc = DefWindowProcW;
  C.hInstance = ThisModule();
  C.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  C.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  C.lpszClassName = FormClass;
  RegisterClassW(&C);
}

}  // namespace

TSynthEditorForm::TSynthEditorForm(TWrapperHostInterface* AWrapper) : FWrapper(AWrapper) {
  RegisterFormClass();
  FHandle = CreateWindowExW(WS_EX_TOOLWINDOW, FormClass, L"Vexo Wrapper", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                            FormWidth, FormHeight, nullptr, nullptr, ThisModule(), nullptr);
  if (!FHandle) throw EOSError(L"The editor form's window could not be created", GetLastError());
  SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WndProc));
  FPluginArea = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 24, FormWidth, FormHeight - 24,
                                FHandle, nullptr, ThisModule(), nullptr);
}

TSynthEditorForm::~TSynthEditorForm() {
  if (FHandle) {
    SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    DestroyWindow(FHandle);
  }
}

LRESULT CALLBACK TSynthEditorForm::WndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* Form = reinterpret_cast<TSynthEditorForm*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  if (!Form) return DefWindowProcW(Wnd, Msg, W, L);
  // Messages arrive from the workstation's loop: nothing of ours may unwind into it.
  return VxSlot<LRESULT>(0, [&] { return Form->Handle(Msg, W, L); });
}

LRESULT TSynthEditorForm::Handle(UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    case wmUpdatePrograms:
    case wmChooseShellPlugin:
      Refresh();
      return 0;
    case wmBridgedLoaded:
      FWrapper->FinishLoad();
      return 0;
    case wmIOChanged:
      FWrapper->PrepareBuffersIfNeeded();
      Refresh();
      return 0;
    case wmPendingParams:
      FWrapper->ForwardPendingParams();
      return 0;
    case wmMessageLines: {
      std::vector<String> Lines;
      {
        std::lock_guard<std::mutex> G(FQueueLock);
        Lines.swap(FQueuedLines);
      }
      for (const String& Line : Lines) AddMessageLine(Line);
      return 0;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      MoveWindow(FPluginArea, 0, 24, LOWORD(L), HIWORD(L) > 24 ? HIWORD(L) - 24 : 0, TRUE);
      return 0;
    default:
      return DefWindowProcW(FHandle, Msg, W, L);
  }
}

void TSynthEditorForm::Paint() {
  PAINTSTRUCT PS;
  HDC DC = BeginPaint(FHandle, &PS);
  SetBkMode(DC, TRANSPARENT);
  RECT R;
  GetClientRect(FHandle, &R);
  R.left += 6;
  String Text = FCaption.empty() ? String(L"Vexo Wrapper") : FCaption;
  if (FPage == fpMessages)
    for (const String& Line : FLines) Text += L"\n" + Line;
  DrawTextW(DC, Text.c_str(), int(Text.size()), &R, DT_LEFT | DT_TOP | DT_NOPREFIX);
  EndPaint(FHandle, &PS);
}

void TSynthEditorForm::Embed(HWND Parent) {
  if (!FHandle || !Parent) return;
  SetWindowLongPtrW(FHandle, GWL_STYLE, WS_CHILD | WS_CLIPCHILDREN);
  SetParent(FHandle, Parent);
  RECT R;
  GetClientRect(Parent, &R);
  MoveWindow(FHandle, 0, 0, R.right > 0 ? R.right : FormWidth, R.bottom > 0 ? R.bottom : FormHeight, TRUE);
  ShowWindow(FHandle, SW_SHOWNA);
}

void TSynthEditorForm::Detach() {
  if (!FHandle) return;
  ShowWindow(FHandle, SW_HIDE);
  SetParent(FHandle, nullptr);
  SetWindowLongPtrW(FHandle, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
}

void TSynthEditorForm::ShowMessagePage(const std::vector<String>& Lines) {
  FLines = Lines;
  ShowPage(fpMessages);
}

void TSynthEditorForm::AddMessageLine(const String& Line) {
  FLines.push_back(Line);
  Refresh();
}

void TSynthEditorForm::QueueMessageLine(const String& Line) {
  {
    std::lock_guard<std::mutex> G(FQueueLock);
    FQueuedLines.push_back(Line);
  }
  Post(wmMessageLines);
}

void TSynthEditorForm::ShowPage(int32_t Page) {
  FPage = Page;
  Refresh();
}

void TSynthEditorForm::SetCaption(const String& Caption) {
  FCaption = Caption;
  Refresh();
}

void TSynthEditorForm::Refresh() {
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TSynthEditorForm::Post(UINT Msg, WPARAM W, LPARAM L) const {
  if (FHandle) PostMessageW(FHandle, Msg, W, L);
}

int32_t TSynthEditorForm::ShowPopupMenu(HMENU Menu, int32_t X, int32_t Y) {
  POINT P{X, Y};
  ClientToScreen(FPluginArea, &P);
  return TrackPopupMenuEx(Menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, P.x, P.y, FHandle, nullptr);
}
