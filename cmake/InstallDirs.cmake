# Where an installation puts the programs and their data; the launchers are built knowing it.
include(GNUInstallDirs)
set(HWMON_GROUP hwmonitor) # the group that may run the real program (made by the package)
set(HWMON_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/hwmonitor)
set(HWMON_DATA_DIR ${CMAKE_INSTALL_DATADIR}/hwmonitor)
set(HWMON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/hwmonitor)
