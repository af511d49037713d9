/*
 * Declares the schema step classes through a macro that gives each one nothing but a RunSteps
 * override, so they add no state of their own. ProgramUpdateBlocks() lists factories for them in
 * ascending order, and UpgradeDatabaseSchema() creates and runs the blocks in that order. The
 * macro is undefined at the end, so the name does not reach the files that include this one.
 */
#pragma once

#include "UpdateDBUtils.h"

// The blocks of schema steps, one unit each: TUpdate60x holds the steps from
// 6.00 to 6.10, ..., TUpdate98x those from 9.80 to 9.90 and TUpdate99x the
// steps from 9.90 to the last version.
#define TAVORIN_UPDATE_BLOCK(name)                                                                                     \
    class name : public TUpdateBlock                                                                                   \
    {                                                                                                                  \
    public:                                                                                                            \
        void RunSteps() override;                                                                                      \
    };

// A new block needs a line here, a RunSteps definition and a factory in ProgramUpdateBlocks(): a
// class missing from that list still compiles, but the default upgrade does not run its steps. The
// classes declare no constructor, and the factory template relies on creating them without
// arguments.
TAVORIN_UPDATE_BLOCK(TUpdate60x)
TAVORIN_UPDATE_BLOCK(TUpdate61x)
TAVORIN_UPDATE_BLOCK(TUpdate62x)
TAVORIN_UPDATE_BLOCK(TUpdate63x)
TAVORIN_UPDATE_BLOCK(TUpdate64x)
TAVORIN_UPDATE_BLOCK(TUpdate65x)
TAVORIN_UPDATE_BLOCK(TUpdate66x)
TAVORIN_UPDATE_BLOCK(TUpdate67x)
TAVORIN_UPDATE_BLOCK(TUpdate68x)
TAVORIN_UPDATE_BLOCK(TUpdate69x)
TAVORIN_UPDATE_BLOCK(TUpdate70x)
TAVORIN_UPDATE_BLOCK(TUpdate71x)
TAVORIN_UPDATE_BLOCK(TUpdate72x)
TAVORIN_UPDATE_BLOCK(TUpdate73x)
TAVORIN_UPDATE_BLOCK(TUpdate74x)
TAVORIN_UPDATE_BLOCK(TUpdate75x)
TAVORIN_UPDATE_BLOCK(TUpdate76x)
TAVORIN_UPDATE_BLOCK(TUpdate77x)
TAVORIN_UPDATE_BLOCK(TUpdate78x)
TAVORIN_UPDATE_BLOCK(TUpdate79x)
TAVORIN_UPDATE_BLOCK(TUpdate80x)
TAVORIN_UPDATE_BLOCK(TUpdate81x)
TAVORIN_UPDATE_BLOCK(TUpdate82x)
TAVORIN_UPDATE_BLOCK(TUpdate83x)
TAVORIN_UPDATE_BLOCK(TUpdate84x)
TAVORIN_UPDATE_BLOCK(TUpdate85x)
TAVORIN_UPDATE_BLOCK(TUpdate86x)
TAVORIN_UPDATE_BLOCK(TUpdate87x)
TAVORIN_UPDATE_BLOCK(TUpdate88x)
TAVORIN_UPDATE_BLOCK(TUpdate89x)
TAVORIN_UPDATE_BLOCK(TUpdate90x)
TAVORIN_UPDATE_BLOCK(TUpdate91x)
TAVORIN_UPDATE_BLOCK(TUpdate92x)
TAVORIN_UPDATE_BLOCK(TUpdate93x)
TAVORIN_UPDATE_BLOCK(TUpdate94x)
TAVORIN_UPDATE_BLOCK(TUpdate95x)
TAVORIN_UPDATE_BLOCK(TUpdate96x)
TAVORIN_UPDATE_BLOCK(TUpdate97x)
TAVORIN_UPDATE_BLOCK(TUpdate98x)
TAVORIN_UPDATE_BLOCK(TUpdate99x)

#undef TAVORIN_UPDATE_BLOCK
