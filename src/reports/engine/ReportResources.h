#pragma once

// Makes the report templates, RTF templates, the SQL of the printouts and the
// fonts built into the reports library readable (a static library's
// resources need this).
void InitReportResources();
