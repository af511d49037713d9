#pragma once

// What every request body the sandbox recorded must keep to.

#include "BdoSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <functional>

// The members named as ids ("...Id") holding an empty text, as
// "endpoint: member": BDO takes an absent id as null or left out, never "".
inline QStringList EmptyIdMembers(const QList<TSandboxRequest> &requests)
{
    QStringList found;
    std::function<void(const QString &, const QJsonValue &)> visit = [&](const QString &endpoint,
                                                                         const QJsonValue &value) {
        if (value.isArray()) {
            for (const QJsonValue &element : value.toArray())
                visit(endpoint, element);
            return;
        }
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.key().endsWith(QLatin1String("Id"), Qt::CaseInsensitive) && it.value().isString() &&
                it.value().toString().isEmpty())
                found << endpoint + QStringLiteral(": ") + it.key();
            visit(endpoint, it.value());
        }
    };
    for (const TSandboxRequest &request : requests)
        if (request.BodyIsValidJson())
            visit(request.endpoint, QJsonDocument::fromJson(request.body).object());
    return found;
}
