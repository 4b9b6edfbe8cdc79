// The UI routines: handing a mouse button between windows, removing queued moves
// without losing a quit, redraw without a window, the drag-start point, the cursor
// hooks, the timer period, the wait-animation count and the VST folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Controls.h"
#include "QuickTimers.h"
#include "UIHelpers.h"

namespace {

// What RecordProc saw, in order of arrival: Seen holds window and message, SeenPos the lParam at
// the same index. Both outlast a test, so they are cleared before use.
std::vector<std::pair<HWND, UINT>> Seen;
std::vector<LPARAM> SeenPos;

LRESULT CALLBACK RecordProc(HWND W, UINT M, WPARAM Wp, LPARAM Lp) {
  if (M >= WM_MOUSEFIRST && M <= WM_MOUSELAST && M != WM_MOUSEMOVE) {
    Seen.emplace_back(W, M);
    SeenPos.push_back(Lp);
    (void)Wp;
  }
  // Recorded messages still go to the default procedure, as do the others; window creation would
  // fail if WM_NCCREATE were answered with 0.
  return DefWindowProcW(W, M, Wp, Lp);
}

HWND MakeWindow(int X, int Y) {
  // A class name can be registered only once in the process, but several tests make windows.
  static bool Registered = false;
  if (!Registered) {
    WNDCLASSW C{};
    C.lpfnWndProc = RecordProc;
    C.hInstance = GetModuleHandleW(nullptr);
    C.lpszClassName = L"VxUIRoutinesTest";
    RegisterClassW(&C);
    Registered = true;
  }
  // A bare WS_POPUP window has no border, so its client area starts at X, Y; without WS_VISIBLE it
  // stays hidden.
  return CreateWindowExW(0, L"VxUIRoutinesTest", L"", WS_POPUP, X, Y, 100, 100, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

TEST(UIRoutines, HandOverMouseButtonBetweenTwoWindows) {
  HWND A = MakeWindow(10, 10), B = MakeWindow(50, 60);
  Seen.clear();
  SeenPos.clear();
  HandOverMouseButton(A, B, mbRight, ssShift, 70, 80);
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0], std::make_pair(A, UINT(WM_RBUTTONUP)));
  EXPECT_EQ(Seen[1], std::make_pair(B, UINT(WM_RBUTTONDOWN)));
  EXPECT_EQ(SeenPos[0], MAKELPARAM(70, 80));
  // (70, 80) in A, whose origin is (10, 10), is (80, 90) on the screen and (30, 30) in B at (50,
  // 60). The release carries A's coordinates and the press B's.
  POINT P{70, 80};
  ClientToScreen(A, &P);
  ScreenToClient(B, &P);
  EXPECT_EQ(SeenPos[1], MAKELPARAM(P.x, P.y));
  DestroyWindow(A);
  DestroyWindow(B);
}

TEST(UIRoutines, DiscardMouseMovesKeepsOtherMessagesAndTheQuit) {
  HWND A = MakeWindow(0, 0);
  PostMessageW(A, WM_MOUSEMOVE, 0, 1);
  PostMessageW(A, WM_USER + 1, 0, 0);
  PostMessageW(A, WM_MOUSEMOVE, 0, 2);
  PostQuitMessage(5);
  DiscardMouseMoves(A);
  EXPECT_FALSE(RemoveOneMessage(WM_MOUSEMOVE, WM_MOUSEMOVE, A));  // none left; stops
  MSG M;
  std::vector<UINT> Left;
  // -1 stands for no quit seen. The peek below has no window filter, because a quit belongs to no
  // window.
  int Quit = -1;
  while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
    if (M.message == WM_QUIT) Quit = static_cast<int>(M.wParam);
    else if (M.message == WM_USER + 1 || M.message == WM_MOUSEMOVE) Left.push_back(M.message);
  }
  EXPECT_EQ(Left, (std::vector<UINT>{WM_USER + 1}));
  EXPECT_EQ(Quit, 5);
  DestroyWindow(A);
}

TEST(UIRoutines, RedrawWithoutAWindowDoesNothing) {
  TWinControl C(nullptr);
  // The control has no window yet, and neither call may create one.
  DisableRedraw(&C);
  EnableRedraw(&C, RDW_INVALIDATE);
  EXPECT_FALSE(C.HandleAllocated());
  EnableRedraw(nullptr, RDW_INVALIDATE);
}

TEST(UIRoutines, DragStartPointIsReadAndCleared) {
  // An x of INT_MAX means that no point is stored.
  EXPECT_EQ(TakeDragStartPoint().x, INT_MAX);
  SetDragStartPoint(12, 34);
  const POINT P = TakeDragStartPoint();
  EXPECT_EQ(P.x, 12);
  EXPECT_EQ(P.y, 34);
  EXPECT_EQ(TakeDragStartPoint().x, INT_MAX);
}

TEST(UIRoutines, CursorHooksAdjustAndReplaceTheMove) {
  // Static so that the lambdas need no capture. The first hook changes the point in place and the
  // second receives the result: (5, 6) becomes (6, 6).
  static POINT Moved{};
  CursorPosHooks = {[](HWND, POINT& P) { P.x += 1; },
                    [](int X, int Y) -> BOOL {
                      Moved = POINT{X, Y};
                      return TRUE;
                    }};
  MoveCursorTo(nullptr, POINT{5, 6});
  CursorPosHooks = {nullptr, nullptr};
  EXPECT_EQ(Moved.x, 6);
  EXPECT_EQ(Moved.y, 6);
}

TEST(UIRoutines, HighTimerResolutionEndsExactlyWhatItBegan) {
  static std::vector<std::string> Calls;
  Calls.clear();
  const TTimerPeriodApi Saved = TimerPeriodApi;
  TimerPeriodApi = {[](uint32_t& Min, uint32_t& Max) {
                      Min = 2;
                      Max = 10;
                      return true;
                    },
                    [](uint32_t P) { Calls.push_back("begin " + std::to_string(P)); },
                    [](uint32_t P) { Calls.push_back("end " + std::to_string(P)); }};
  // 0 is raised to the lower cap 2 and 50 is cut to the upper cap 10. A new value first ends the
  // one before it, and the second -1 finds nothing to end.
  SetHighTimerResolution(0);
  SetHighTimerResolution(50);
  SetHighTimerResolution(-1);
  SetHighTimerResolution(-1);
  TimerPeriodApi = Saved;
  EXPECT_EQ(Calls, (std::vector<std::string>{"begin 2", "end 2", "begin 10", "end 10"}));
}

TEST(UIRoutines, WaitAnimationCountsInTheProcessAtomTable) {
  static int Windows = 0;
  Windows = 0;
  WaitAnimWindowHook = [](bool Start) { Windows += Start ? 1 : -1; };
  RegisterWaitAnimAtom();
  RegisterWaitAnimAtom();
  // The hook runs for the first registration and the last release; those between only change the
  // count.
  EXPECT_EQ(Windows, 1);
  EXPECT_EQ(WaitAnimCount(), 2);
  EXPECT_NE(FindAtomW(L"Brightmoor waiting cursor animation"), 0);
  EXPECT_EQ(GlobalFindAtomW(L"Brightmoor waiting cursor animation"), 0);
  ReleaseWaitAnim();
  EXPECT_EQ(Windows, 1);
  ReleaseWaitAnim();
  EXPECT_EQ(Windows, 0);
  EXPECT_EQ(FindAtomW(L"Brightmoor waiting cursor animation"), 0);
  ReleaseWaitAnim();  // unbalanced: nothing
  WaitAnimWindowHook = nullptr;
}

TEST(UIRoutines, FoldersAndShifts) {
  const std::wstring Vst = DefaultVSTFolder();
  // An empty result is accepted; otherwise the last 12 characters are compared, the length of the
  // expected ending.
  if (!Vst.empty()) {
    EXPECT_EQ(Vst.substr(Vst.size() - 12), L"Plugins\\VST\\");
  }
  const std::wstring Temp = GetTempFolder();
  ASSERT_FALSE(Temp.empty());
  EXPECT_EQ(Temp.back(), L'\\');
  EXPECT_EQ(GetSpecialFolder(-12345), Temp);  // no such folder: the temporary one
  std::string A = "c:\\x";
  AddTrailingBackslashAnsi(A);
  EXPECT_EQ(A, "c:\\x\\");
  std::string E;
  AddTrailingBackslashAnsi(E);
  // An empty path stays empty, as a lone backslash would mean the root of the current drive.
  EXPECT_EQ(E, "");
  EXPECT_TRUE(IsTouchShift(ssTouch | ssShift));
  EXPECT_FALSE(IsTouchShift(ssShift));
}
