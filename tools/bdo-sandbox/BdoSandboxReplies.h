#pragma once

#include "BdoSandbox.h"

#include <QJsonDocument>

// The sandbox's own answers: a JSON body, or a plain text like BDO's error replies.
TSandboxReply SandboxJsonReply(const QJsonDocument &document, int status = 200);
TSandboxReply SandboxTextReply(int status, const QByteArray &text);
