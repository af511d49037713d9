#pragma once

// Makes the company layer the source of what the working context needs of
// it: the company, department and BDO mirror lists (cached kinds 0, 1, 62 and
// 63), the loading of the current company and department and the storing of
// the default selection. The program calls it once at its start; the
// operations reach the database the main window has connected.
void InstallCompanyServices();
// Takes them back (tests).
void UninstallCompanyServices();
