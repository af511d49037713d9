#pragma once

#include <QString>

// Application-data folders: on Windows the user's roaming folder (APPDATA) and
// the all-users folder; elsewhere the first and the first shared location of
// the XDG data folders. Each ends with "/", or is empty when unknown.
QString UserAppDataFolder();
QString CommonAppDataFolder();
