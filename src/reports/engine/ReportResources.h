#pragma once

// Makes the report templates, RTF templates and fonts built into the
// reports library readable (a static library's resources need this).
void InitReportResources();
