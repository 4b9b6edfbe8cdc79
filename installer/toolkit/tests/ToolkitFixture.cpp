#include "ToolkitFixture.h"

using namespace Gdiplus::DllExports;

LRESULT ProbeElement::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  log.push_back({message, wParam, lParam, GetCurrentThreadId()});
  if (message == WM_PAINT) {
    GpGraphics* g = BeginTransition();
    if (g) GdipGraphicsClear(g, colour);
    StartTransition();
  }
  const auto it = answers.find(message);
  return it == answers.end() ? -1 : it->second;
}

int ProbeElement::Count(UINT message) const {
  int n = 0;
  for (const auto& d : log) n += d.message == message;
  return n;
}

Delivery ProbeElement::Last(UINT message) const {
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->message == message) return *it;
  return {0, 0, 0, 0};
}

void SkinnedWindowTest::SetUp() { InitSkinnedUi(); }

void SkinnedWindowTest::TearDown() {
  if (window && IsWindow(window)) DestroyWindow(window);
  probes.clear();
  Pump();
}

HWND SkinnedWindowTest::MakeWindow(int width, int height, DWORD style, const wchar_t* title) {
  window = CreateWindowExW(0, L"Lk_SkinUI", title, style, 100, 100, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  return window;
}

HWND SkinnedWindowTest::Skinned(SkinOptions options, int width, int height, DWORD style) {
  MakeWindow(width, height, style);
  if (!options.colour) options.colour = 0xFFFFFF;
  EXPECT_TRUE(skin.AttachSkin(window, options));
  return window;
}

ProbeElement& SkinnedWindowTest::Probe(float x, float y, float w, float h, ElementOptions options) {
  probes.push_back(std::make_unique<ProbeElement>());
  EXPECT_NE(probes.back()->Create(window, {x, y, w, h}, options), nullptr);
  return *probes.back();
}

ProbeElement& SkinnedWindowTest::ChildProbe(ProbeElement& parent, const ElementRect& rect) {
  probes.push_back(std::make_unique<ProbeElement>());
  ProbeElement& child = *probes.back();
  child.colour = 0xFF00AA00;
  EXPECT_NE(child.Create(&parent, rect), nullptr);
  return child;
}

void SkinnedWindowTest::Pump(int ms) { PumpMessages(ms); }

uint32_t SkinnedWindowTest::Pixel(int x, int y) const {
  const SkinBackBuffer& b = skin.Composed();
  if (!b.bits || x < 0 || y < 0 || x >= b.width || y >= b.height) return 0;
  return static_cast<const uint32_t*>(b.bits)[y * b.width + x];
}

void SkinnedWindowTest::Click(int x, int y, WPARAM extra) {
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | extra, At(x, y));
  SendMessageW(window, WM_LBUTTONUP, 0, At(x, y));
}

namespace {
std::vector<std::pair<UINT_PTR, UINT>> gTimers;
ImportHook* gTimerHook = nullptr;
using SetTimerFn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
UINT_PTR WINAPI RecordingSetTimer(HWND w, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  gTimers.emplace_back(id, elapse);
  return gTimerHook->Original<SetTimerFn>()(w, id, elapse, proc);
}
}  // namespace

TimerRecorder::TimerRecorder() : FHook("user32.dll", "SetTimer", reinterpret_cast<void*>(&RecordingSetTimer)) {
  gTimers.clear();
  gTimerHook = &FHook;
}

TimerRecorder::~TimerRecorder() { gTimerHook = nullptr; }

void TimerRecorder::Clear() { gTimers.clear(); }

std::vector<UINT> TimerRecorder::For(const void* element) {
  std::vector<UINT> out;
  for (const auto& [id, elapse] : gTimers)
    if (id == reinterpret_cast<UINT_PTR>(element)) out.push_back(elapse);
  return out;
}
