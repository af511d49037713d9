#pragma once

// Makes the register layer the source of the left menus' questions about the
// current department and period (local and transport transfer cards, local
// communal cards), of the cached part numbers, BDO register-card mirrors
// (kinds 64, 65, 68) and BDO countries (70), and the store of new numbered
// cards. The program calls it once at its start.
void InstallKeoServices();
// Takes them back (tests).
void UninstallKeoServices();
