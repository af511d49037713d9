#pragma once

// `ProducedType` of a produced KEO entry from the two choices of its editor,
// "Odpad powstał:" (0 "w instalacji", 1 "poza instalacją") and "w wyniku:"
// (0 "własnej działalności", 1 "przetwarzania odpadów", 2 "świadczenia
// usług"), and back; types 1, 3 and 5 arose in an installation (their mass
// goes to BDO as the mass in an installation, the others' as the mass
// outside one).

#include <QString>

inline int ProducedTypeOf(int arose, int result)
{
    static constexpr int types[2][3] = {{1, 3, 5}, {0, 4, 2}};
    if (arose < 0 || arose > 1 || result < 0 || result > 2)
        return -1;
    return types[arose][result];
}

// The two choices of a type; false for a type outside 0 to 5 (the choices stay).
inline bool ProducedTypeChoices(int type, int &arose, int &result)
{
    static constexpr int aroseOf[6] = {1, 0, 1, 0, 1, 0};
    static constexpr int resultOf[6] = {0, 0, 2, 1, 1, 2};
    if (type < 0 || type > 5)
        return false;
    arose = aroseOf[type];
    result = resultOf[type];
    return true;
}

inline bool ProducedInInstallation(int type)
{
    return type == 1 || type == 3 || type == 5;
}

inline bool ProducedByServices(int type)
{
    return type == 2 || type == 5;
}

inline bool ProducedByProcessing(int type)
{
    return type == 3 || type == 4;
}

// The BDO installation name after an installation was chosen: a stored
// entry keeps the name it has (not blank); otherwise the installation's name.
inline QString InstallationNameAfterChoice(bool storedEntry, const QString &shown, const QString &installationName)
{
    return storedEntry && !shown.trimmed().isEmpty() ? shown : installationName;
}
