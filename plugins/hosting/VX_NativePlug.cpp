#include "VX_NativePlug.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Classes.h"
#include "VX_Def.h"

namespace {
TAnimCallback IdleTickCallback(TNativeVexoPlug* P) {
  return {P, [](void* O) { static_cast<TNativeVexoPlug*>(O)->IdleTick(); }};
}
TProgressCallback ProgressOf(TNativeVexoPlug* P) {
  return {P, [](void* O, int32_t Pos, int32_t Total) {
            static_cast<TNativeVexoPlug*>(O)->ProgressCallback(Pos, Total);
          }};
}
AnsiString ModulePath;

// P's editor is no longer shown: the hint poller stops with the last shown editor.
void ForgetShownEditor(TPlugHelper& Helper, TNativeVexoPlug* P) {
  if (std::erase(Helper.EditorInstances, P) && Helper.EditorInstances.empty())
    AnimTimers::RemoveCallback(Helper.HintPoller());
}
}  // namespace

AnsiString ReadBoundedText(const char* P, size_t MaxLen) {
  return P ? AnsiString(P, strnlen(P, MaxLen)) : AnsiString();
}

// ---------------------------------------------------------------------------
// TPlugHelper

TPlugHelper::TPlugHelper() {
  Application.SetIsLibrary(true);
  char Path[MAX_PATH + 1] = {};
  HMODULE Self = nullptr;
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&PlugHelper), &Self))
    GetModuleFileNameA(Self, Path, MAX_PATH);
  ModulePath = Path;
  // Texts that cross the 8-bit interfaces use "." whatever the user's locale says.
  FormatSettings.DecimalSeparator = L'.';
  Application.OnGetMainFormHandle = [this] { return MainWindow; };
  Application.OnHint = [this](TObject*) { ApplicationHint(); };
  Application.OnHostQuery = [this]() -> intptr_t {
    return Instances.empty() ? 0 : Instances.front()->HostDispatch(hoAppQuery, 0, 0);
  };
}

TPlugHelper::~TPlugHelper() {
  AnimTimers::Remove(this);
  Application.SetHandle(nullptr);
  Application.OnGetMainFormHandle = nullptr;
  Application.OnHint = nullptr;
  Application.OnHostQuery = nullptr;
  ModulePath.clear();
}

TPlugHelper& PlugHelper() {
  static TPlugHelper Helper;
  return Helper;
}

const AnsiString& PlugModulePath() {
  PlugHelper();
  return ModulePath;
}

void TPlugHelper::PollHint() {
  if (GetCapture()) return;
  POINT P;
  if (!GetCursorPos(&P)) return;
  if (TControl* C = FindDragTarget({P.x, P.y}, true)) {
    Application.SetMouseControl(C);
    Application.SetHint(GetLongHint(C->GetHint()));
  }
}

void TPlugHelper::ApplicationHint() {
  if (Instances.empty()) return;
  TNativeVexoPlug* Target = Instances.front();
  for (auto It = Instances.rbegin(); It != Instances.rend(); ++It)
    if ((*It)->IsOwnControl(Application.GetMouseControl())) {
      Target = *It;
      break;
    }
  Target->OnHint(Application.GetHint());
}

// ---------------------------------------------------------------------------
// TNativeVexoPlug

TNativeVexoPlug::TNativeVexoPlug(intptr_t AHostTag, TVexoPlugHost* AHost) : PlugHost(AHost) {
  TPlugHelper& Helper = PlugHelper();
  HostTag = AHostTag;
  HostDispatch(hoPlugCreated, 0, 0);
  Helper.Instances.push_back(this);
  Helper.MainWindow = reinterpret_cast<HWND>(HostDispatch(hoMainWindow, 0, 0));
  Application.SetHandle(Helper.MainWindow);
  Application.SetInHost(true);
  AudioRenderer = new TAudioRenderer;  // starts at 44100 Hz
  ProgressRecord.Callback = ProgressOf(this);
  HostText = AnsiToString(
      ReadBoundedText(reinterpret_cast<const char*>(HostDispatch(hoHostText, 0, 0)), MaxHostText));
}

TNativeVexoPlug::~TNativeVexoPlug() = default;

void VXCALL TNativeVexoPlug::DestroyObject() {
  VxSlot([&] {
    TPlugHelper& Helper = PlugHelper();
    AnimTimers::Remove(this);
    // An object destroyed with its editor shown must not leave the hint poller
    // running: its timer would outlive the library.
    ForgetShownEditor(Helper, this);
    TNativeVexoPlug* Next = nullptr;
    for (TNativeVexoPlug* P : Helper.Instances)
      if (P != this) {
        Next = P;
        break;
      }
    ProgressRecord.Callback = Next ? ProgressOf(Next) : TProgressCallback{};
    std::erase(Helper.Instances, this);
    FreeAndNil(AudioRenderer);
    FreeAndNil(EditorForm);
    std::free(MemoryBlock);
    MemoryBlock = nullptr;
    MemorySize = 0;
  });
  delete this;
}

intptr_t VXCALL TNativeVexoPlug::Dispatcher(int32_t ID, intptr_t Index, intptr_t Value) {
  return VxSlot<intptr_t>(0, [&]() -> intptr_t {
    TPlugHelper& Helper = PlugHelper();
    switch (ID) {
      case 0:
        if (Value) {
          if (Helper.EditorInstances.empty()) AnimTimers::Add(Helper.HintPoller(), false);
          if (std::find(Helper.EditorInstances.begin(), Helper.EditorInstances.end(), this) ==
              Helper.EditorInstances.end())
            Helper.EditorInstances.push_back(this);
          AnimTimers::Add(IdleTickCallback(this), false);
        } else {
          AnimTimers::RemoveCallback(IdleTickCallback(this));
          ForgetShownEditor(Helper, this);
        }
        return 0;
      case 23:
        return QuickPopup::ManagerQuery(Index, Value);
      default:
        return 0;
    }
  });
}

int32_t VXCALL TNativeVexoPlug::ProcessEvent(int32_t EventID, int32_t EventValue, int32_t) {
  if (EventID == 1) EventValue1 = EventValue;
  return 0;
}

void TNativeVexoPlug::OnHint(const String& Text) { PlugHost->OnHint(HostTag, StringToAnsi(Text).c_str()); }

void TNativeVexoPlug::ShowHostMessage(const String& Text) {
  String Msg = Text;
  if (Info) Msg = AnsiToString(ReadBoundedText(Info->ShortName, MaxHostText)) + L" says: " + Text;
  const AnsiString A = StringToAnsi(Msg);
  HostDispatch(hoShowMessage, 0, reinterpret_cast<intptr_t>(A.c_str()));
}

void TNativeVexoPlug::ShowHintText(const String& Text) {
  const AnsiString A = StringToAnsi(Text);
  HostDispatch(hoHintText, 0, reinterpret_cast<intptr_t>(A.c_str()));
}

void TNativeVexoPlug::ShowProgress(const String& Text, int32_t Position, int32_t Total) {
  Position = std::max(0, std::min(Position, Total));
  const int32_t Step = VX_Def::Min(VX_Def::MulDiv(Position, 21, VX_Def::Max(Total, 1)), 20);
  ShowHintText(String(L"^.") + static_cast<wchar_t>(L'a' + Step) + Text);
}

void TNativeVexoPlug::ProgressCallback(int32_t Position, int32_t Total) {
  if (Total < 1)
    ShowHintText(ProgressRecord.Caption);
  else
    ShowProgress(ProgressRecord.Caption, Position, Total);
}

namespace {
void KeepItems(TMenuItem& Menu, int Keep) {
  const int K = std::max(Keep, 0);
  while (Menu.GetCount() > K) delete Menu.GetItems(Menu.GetCount() - 1);
  if (K > 0 && K <= Menu.GetCount()) Menu.GetItems(K - 1)->Clear();
}
}  // namespace

void TNativeVexoPlug::FillParamMenu(TMenuItem& Menu, int32_t ParamIndex, int Keep, const TNotifyEvent& OnClick) {
  KeepItems(Menu, Keep);
  for (int32_t Entry = 0; Entry < MaxHostMenuEntries; ++Entry) {
    const auto* E = reinterpret_cast<const TParamMenuEntry*>(HostDispatch(hoParamMenuEntry, ParamIndex, Entry));
    if (!E) break;
    TMenuItem* Item = Menu.Add(AnsiToString(ReadBoundedText(E->Caption, MaxHostText)));
    Item->SetTag(Entry);
    Item->SetChecked(E->Flags & 2);
    Item->SetEnabled(!(E->Flags & 1));
    Item->OnClick = OnClick;
  }
}

void TNativeVexoPlug::FillNameMenu(TMenuItem& Menu, int32_t Kind, int32_t Selected, int Keep,
                                   const TNotifyEvent& OnClick) {
  KeepItems(Menu, Keep);
  const int32_t N = static_cast<int32_t>(
      std::clamp<intptr_t>(HostDispatch(hoNameCount, Kind, 0), 0, MaxHostMenuEntries));
  for (int32_t I = -N; I <= N; ++I) {
    String Caption = L"(none)";
    if (I != 0) {
      char Buf[256] = {};
      if (HostDispatch(hoItemName + Kind, I, reinterpret_cast<intptr_t>(Buf)) <= 0) continue;
      Buf[255] = 0;
      Caption = AnsiToString(Buf);
    }
    TMenuItem* Item = Menu.Add(Caption);
    Item->SetTag(I);
    Item->SetRadioItem(true);
    Item->SetChecked(I == Selected);
    Item->OnClick = OnClick;
  }
}

bool TNativeVexoPlug::IsOwnControl(TControl* Control) const {
  if (!Control) return false;
  if (EditorForm && Control->GetOwner() == EditorForm) return true;
  if (!EditorHandle) return false;
  // The control's own window, or for a control without one its parent's.
  auto* W0 = dynamic_cast<TWinControl*>(Control);
  if (!W0) W0 = Control->GetParent();
  const HWND W = W0 && W0->HandleAllocated() ? W0->GetHandle() : nullptr;
  return W && (W == EditorHandle || IsChild(EditorHandle, W));
}
