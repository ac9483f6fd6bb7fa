// Identifiers of the program's resources and of its windows' controls and commands: the one
// header of them, included by the resource tables and by the program through the CMake
// target vexlor_resource_ids.
#pragma once

// dialog templates
#define DLG_MAIN            1
#define DLG_SPLASH          2
#define DLG_PICKER          4

// string table
#define STR_PRODUCT_TITLE   2       // "Tarnovelquimbrastone"
#define STR_HELP_LIBRARY    3       // "VEXLOR.HLP"
#define STR_HELP_TITLE      6       // "Tarnovelquimbrastone Help"
#define STR_NO_PM           1536    // "Unable to initialize presentation manager."
#define STR_NO_QUEUE        1537    // "Unable to create message queue."
#define STR_NO_FRAME        1539    // "Unable to create frame window."
#define STR_NO_RESOURCES    1540    // "Unable to load resources."
#define STR_NO_CATALOGUE    1541    // the unit catalogue could not be read

// message table
#define MSG_NO_HELP_MANAGER 10      // "Failed to load help manager."
#define MSG_NO_STRING       11      // "Failed to load string."
#define MSG_NO_HELP_PANEL   13      // "Failed to display help panel."

// pictures
#define BMP_PASTE           1027
#define BMP_COPY            1033
#define BMP_SPLASH          27527
#define PTR_ICON            1

// help
#define HELP_TABLE          1000
#define HELP_PANEL_MAIN     2150
#define ID_HELP_MESSAGE     1001    // window id of the boxes that report help failures

// main window controls and commands
#define ID_MAIN_FRAME       1
#define CMD_ABOUT           256
#define ID_TYPE_BUTTON      1024
#define ID_SOURCE_VALUE     1025
#define ID_SOURCE_DERIV     1026
#define ID_PASTE            1027
#define ID_SOURCE_AREA      1028
#define ID_SOURCE_ONE       1029
#define ID_SOURCE_BAR       1030
#define ID_TARGET_VALUE     1031
#define ID_TARGET_DERIV     1032
#define ID_COPY             1033
#define ID_TARGET_AREA      1034
#define ID_TARGET_ONE       1035
#define ID_TARGET_BAR       1036
#define ID_SAMPLE           1037
#define CMD_REFRESH         1037    // shares ID_SAMPLE's number: a static text sends no WM_COMMAND to mistake for it
#define ID_FIRST_TERM       1038
#define CMD_HELP_FOR_HELP   9100
#define CMD_EXTENDED_HELP   9200
#define CMD_KEYS_HELP       9300
#define CMD_HELP_INDEX      9400
// the last two commands of the help range: accepted from other windows, and ignored
#define CMD_HELP_RESERVED1  9500
#define CMD_HELP_RESERVED2  9600

// list picker
#define ID_PICKER_LIST      256

// splash box
#define SPLASH_TIMER        16000
#define SPLASH_TIMEOUT_MS   10000
