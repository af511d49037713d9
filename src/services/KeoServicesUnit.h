#pragma once

// Makes the register layer the source of the left menus' questions about the
// current department and period: local and transport transfer cards, local
// communal cards. The program calls it once at its start.
void InstallKeoServices();
// Takes them back (tests).
void UninstallKeoServices();
