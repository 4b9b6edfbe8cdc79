/*
 * Calls RefreshTick on the registered instances from a single thread timer that starts with the
 * first member and stops with the last.
 */
#include "QuickSharedTimer.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "BaseDxivane.h"

namespace {
std::recursive_mutex Lock;  // a tick may add or remove instances
std::vector<TBaseDxivane*> Members;
UINT_PTR Timer = 0;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  // Held while RefreshTick takes the instance's engine lock, so Add or Remove called under an
  // engine lock could deadlock against a tick.
  std::lock_guard<std::recursive_mutex> G(Lock);
  // A copy is walked because a tick may change Members; the search skips instances removed
  // meanwhile.
  const std::vector<TBaseDxivane*> Now = Members;
  for (TBaseDxivane* I : Now)
    if (std::find(Members.begin(), Members.end(), I) != Members.end()) I->RefreshTick();
}
}  // namespace

void TQuickSharedTimer::Add(TBaseDxivane* Instance) {
  std::lock_guard<std::recursive_mutex> G(Lock);
  if (std::find(Members.begin(), Members.end(), Instance) == Members.end()) Members.push_back(Instance);
  if (!Timer) Timer = SetTimer(nullptr, 0, 50, Tick);
}

void TQuickSharedTimer::Remove(TBaseDxivane* Instance) {
  std::lock_guard<std::recursive_mutex> G(Lock);
  Members.erase(std::remove(Members.begin(), Members.end(), Instance), Members.end());
  if (Members.empty() && Timer) {
    KillTimer(nullptr, Timer);
    Timer = 0;
  }
}
