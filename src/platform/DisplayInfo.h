#pragma once

// The display's dots per inch as Windows stores it for the user
// ("AppliedDPI"); 96 where there is no such value.
int ReadAppliedDpi();

// Windows 10 or later scales fonts itself; so does Qt on every other system.
bool SystemScalesFonts();
