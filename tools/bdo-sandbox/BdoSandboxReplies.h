#pragma once

#include "BdoSandbox.h"

#include <QJsonDocument>
#include <functional>
#include <optional>

// The sandbox's own answers: a JSON body, or a plain text like BDO's error replies.
TSandboxReply SandboxJsonReply(const QJsonDocument &document, int status = 200);
TSandboxReply SandboxTextReply(int status, const QByteArray &text);
// The page a request body asks for ("paginationParameters"), within BDO's
// bounds (1 to 50 items, counted from page 1); the refusal otherwise.
std::optional<TSandboxReply> SandboxPageRequest(const QJsonObject &body, int &index, int &size);
// One page of the rows as BDO's page object, each row as `item` shows it.
TSandboxReply SandboxPage(const QList<QJsonObject> &rows, int index, int size,
                          const std::function<QJsonObject(const QJsonObject &)> &item);
