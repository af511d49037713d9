#pragma once

// The code lists the JPK_V7M(3) schema checks a file against.

#include <QString>

// One of the tax offices' four-digit codes of the form ("1471").
bool IsJpkTaxOfficeCode(const QString &code);
// One of the form's two-letter country codes ("DE"; "GR" is in the list, the
// form's own country field refuses it).
bool IsJpkCountryCode(const QString &code);
