/*
 * Places the monitoring function and sets the configuration and window bits that firmware leaves
 * behind.
 */
#include "platform/sim/TypicalBoard.h"

namespace platform::sim {

ConfigSpace& BuildTypicalBoard(SimulatedBoard& board) {
    ConfigSpace& monitor = board.AddMonitorFunction(kTypicalBus, kTypicalDevice, kTypicalFunction);
    monitor.SetWord(kWindowBaseOffset, kTypicalWindowBase | 0x0001);
    monitor.SetByte(kEnableOffset, 0x01);
    // Attached explicitly, since AddMonitorFunction keeps an earlier monitor as window owner.
    board.AttachRegisterWindow(monitor);
    board.SetRegister(kStartRegister, 0x01);
    return monitor;
}

} // namespace platform::sim
