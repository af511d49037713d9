#pragma once

// The rows of the sandbox's dictionaries (BdoSandboxDictionaryData.cpp),
// each followed by ";".
extern const char *const kSandboxWasteCodes;
extern const char *const kSandboxWasteProcesses;
extern const char *const kSandboxCountries;
extern const char *const kSandboxCountryCodes;
