// One polling tick: fresh readings into the display, then every armed alarm that holds, each
// as a box of its own. Polling is stopped for the whole tick, boxes included, so ticks never
// pile up behind an unanswered box.
#include "hw/SensorChip.h"
#include "monitor/AlarmRules.h"
#include "monitor/ReadingTable.h"
#include "ui/MonitorDlg.h"

namespace {

constexpr fw::UINT kAlarmBoxFlags = fw::MB_SETFOREGROUND | fw::MB_ICONEXCLAMATION | fw::MB_OK;

} // namespace

void CMonitorDlg::OnTimer(fw::UINT_PTR id) {
    CSensorChip chip;
    KillTimer(id);

    TickReadings readings = TakeReadings(chip);
    // The display is complete before any alarm box opens.
    for (const ReadingField& field : kReadingFields) {
        double value = ReadingValue(field.reading, readings);
        if (Reading(field.reading).kind == ReadingKind::kTemperature) {
            value = ShownTemperature(static_cast<int32_t>(value), m_nTempType);
        }
        this->*field.text = FormatReading(field.reading, value);
        SetDlgItemText(field.controlId, (this->*field.text).c_str());
    }

    for (const AlarmRule& rule : kAlarmRules) {
        if (!AlarmArmed(rule.id, *this)) {
            continue;
        }
        RefreshForAlarm(rule.id, chip, readings);
        const std::string text = AlarmHoldsText(rule.id, *this, readings);
        if (!text.empty()) {
            ShowAlarm(text.c_str(), rule.caption);
        }
    }

    // The next tick comes a full period after the last box was dismissed.
    SetTimer(id, static_cast<fw::UINT>(m_nPollPeriod));
}

void CMonitorDlg::ShowAlarm(const char* text, const char* caption) {
    MessageBox(text, caption, kAlarmBoxFlags);
}
