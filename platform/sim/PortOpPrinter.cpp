// Kept out of SimulatedBoard.cpp: a program that never prints a port log (the demo) then
// links none of the stream and locale machinery.
#include <ostream>

#include "platform/sim/SimulatedBoard.h"

namespace platform::sim {

std::ostream& operator<<(std::ostream& out, const PortOp& op) {
    const auto flags = out.flags();
    out << (op.kind == PortOpKind::Write ? "write " : "read ") << std::hex << std::showbase
        << op.port << '/' << std::dec << unsigned{op.width} << " = " << std::hex << op.value;
    out.flags(flags);
    return out;
}

} // namespace platform::sim
