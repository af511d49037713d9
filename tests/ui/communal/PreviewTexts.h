#pragma once

// The printouts a screen shows in the preview, as the text of their pages.
#include "ReportEngine.h"
#include "ReportPreview.h"

#include <QStringList>
#include <memory>

// Collects into `shown` until the answer goes out of scope.
inline std::shared_ptr<void> CapturePreviewTexts(QStringList &shown)
{
    ReportPreviewHook = [&shown](TReport &report) {
        QString text;
        for (int page = 0; page < report.Prepared().PageCount(); ++page)
            text += report.Prepared().PageText(page);
        shown << text;
    };
    return {nullptr, [](void *) { ReportPreviewHook = nullptr; }};
}
