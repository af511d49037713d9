#pragma once

#include "TestDatabase.h"

#include <QString>
#include <memory>
#include <vector>

// A small record kept the way every table of the program is: key from the
// generator, deletion by flag, a unique code and lines that belong to it.
struct TSample
{
    int id = 0;
    QString code;
    QString name;
};
using TSamplePtr = std::shared_ptr<TSample>;

inline TSamplePtr Sample(const QString &code, const QString &name, int id = 0)
{
    return std::make_shared<TSample>(TSample{id, code, name});
}

// The tables of the sample records on top of the base schema.
TDatabaseTemplate SampleDatabase();

// Data access written with the layer's read and write patterns.
void SaveSample(const TSamplePtr &sample);
// Header and lines in one write; a failing line rolls back everything.
void SaveSampleWithLines(const TSamplePtr &sample, int lines, int failAtLine = -1);
void DeleteSample(int id);
std::vector<TSample> ListSamples();
TSample GetSample(int id);
