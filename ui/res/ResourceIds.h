// Identifiers of the program's resources and of the monitor dialog's controls. The numbers
// are part of the program's interface (templates, system menu, timer) and must not change.
#pragma once

// Dialog templates, strings, menu commands, pictures.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_MONITOR_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDB_LOGO = 136;
inline constexpr unsigned IDM_ABOUTBOX = 0x0010; // system command: compared with nID & 0xFFF0

// The monitor dialog's one window timer.
inline constexpr unsigned ID_POLL_TIMER = 1999;

// Controls of the monitor dialog (1002-1037; the gaps are unused).
inline constexpr int IDC_UPDATE = 1002;
inline constexpr int IDC_CPU_OVER_TEMP = 1003;
inline constexpr int IDC_CPU_HYS_TEMP = 1004;
inline constexpr int IDC_CPU_TEMP = 1005;
inline constexpr int IDC_CELSIUS = 1006;
inline constexpr int IDC_FAHRENHEIT = 1007;
inline constexpr int IDC_SYS_OVER_TEMP = 1008;
inline constexpr int IDC_VCORE = 1009;
inline constexpr int IDC_SYS_HYS_TEMP = 1010;
inline constexpr int IDC_SYS_TEMP = 1011;
inline constexpr int IDC_V25 = 1012;
inline constexpr int IDC_V12 = 1013;
inline constexpr int IDC_V50 = 1014;
inline constexpr int IDC_V33 = 1015;
inline constexpr int IDC_CPU_FAN = 1016;
inline constexpr int IDC_SYS_FAN = 1017;
inline constexpr int IDC_POLL_INTERVAL = 1018;
inline constexpr int IDC_UPDATE_SAVE = 1019;
inline constexpr int IDC_DEFAULT_SETTING = 1020;
inline constexpr int IDC_USER_SETTING = 1021;
inline constexpr int IDC_CLOSE = 1022;
inline constexpr int IDC_MINIMIZE = 1023;
inline constexpr int IDC_CPU_OVER_ALARM = 1025;
inline constexpr int IDC_SYS_OVER_ALARM = 1026;
inline constexpr int IDC_VOLT_ALARM = 1027;
inline constexpr int IDC_VOLT_HIGH_LIMIT = 1030;
inline constexpr int IDC_VOLT_LOW_LIMIT = 1031;
inline constexpr int IDC_CPU_FAN_ALARM = 1036;
inline constexpr int IDC_SYS_FAN_ALARM = 1037;

// Controls the program never addresses.
inline constexpr int IDC_STATIC = -1;
