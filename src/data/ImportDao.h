#pragma once

// Spreadsheet import and export of contractors, transfer cards, departments,
// vehicles and permits; it holds no query.
class TImportDao
{
public:
    virtual ~TImportDao() = default;
};
