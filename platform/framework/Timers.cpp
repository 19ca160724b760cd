// Window timers: one toolkit timeout per (window, identifier). Each expiry re-arms the
// timeout before it calls OnTimer, so a handler may kill or re-arm its own timer freely.
#include <FL/Fl.H>

#include <algorithm>

#include "platform/framework/WindowImpl.h"

namespace fw {
namespace {

// The original platform's shortest period; a zero period would spin the event loop.
constexpr UINT kMinimumPeriodMs = 10;

void TimerExpired(void* data) {
    auto* slot = static_cast<TimerSlot*>(data);
    CWnd* wnd = slot->wnd;
    const UINT_PTR id = slot->id;
    Fl::repeat_timeout(slot->periodMs / 1000.0, TimerExpired, slot);
    wnd->OnTimer(id); // may kill the timer: `slot` is not touched after this
}

TimerSlot* FindSlot(const WindowImpl& impl, UINT_PTR id) {
    for (const auto& slot : impl.timers) {
        if (slot->id == id) {
            return slot.get();
        }
    }
    return nullptr;
}

} // namespace

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    if (m_impl->window == nullptr) {
        return 0; // timers belong to a window that exists
    }
    TimerSlot* slot = FindSlot(*m_impl, id);
    if (slot != nullptr) {
        Fl::remove_timeout(TimerExpired, slot);
    } else {
        m_impl->timers.push_back(std::make_unique<TimerSlot>(TimerSlot{this, id, 0}));
        slot = m_impl->timers.back().get();
    }
    slot->periodMs = std::max(elapseMs, kMinimumPeriodMs);
    Fl::add_timeout(slot->periodMs / 1000.0, TimerExpired, slot);
    return id != 0 ? id : 1;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    auto& timers = m_impl->timers;
    const auto it = std::find_if(timers.begin(), timers.end(),
                                 [id](const auto& slot) { return slot->id == id; });
    if (it == timers.end()) {
        return FALSE;
    }
    Fl::remove_timeout(TimerExpired, it->get());
    timers.erase(it);
    return TRUE;
}

void KillAllTimers(WindowImpl& impl) {
    for (const auto& slot : impl.timers) {
        Fl::remove_timeout(TimerExpired, slot.get());
    }
    impl.timers.clear();
}

} // namespace fw
