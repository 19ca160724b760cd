/*
 * Walks the rails in kRailAlarms order, comparing each reading, widened to double, against its
 * factor-scaled nominal bounds, so the alarm lines come out in rail order.
 */
#include "monitor/VoltageAlarm.h"

#include "arith/ExactArithmetic.h"

std::string ComposeVoltageAlarmText(const RailReadings& volts, float highFactor, float lowFactor) {
    std::string text;
    for (int rail = 0; rail < kRailCount; ++rail) {
        const RailAlarm& alarm = kRailAlarms[rail];
        const double reading = volts[rail];
        if (reading > exact::Multiply(highFactor, alarm.nominal)) {
            text += alarm.tooHighLine;
        } else if (reading < exact::Multiply(lowFactor, alarm.nominal)) {
            text += alarm.tooLowLine;
        }
    }
    return text;
}
