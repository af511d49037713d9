#pragma once

#include "BeanBase.h"

// The news messages kept per user (table "news").

// The user's messages, newest message id first.
TNewsList ListNews(int userId);
// Inserts a message without an id (unread unless marked), else writes only
// its read flag. Raises "Błąd zapisu danych: ..." when the write fails.
void StoreNews(const TNewsPtr &news);
// Stores the downloaded messages the user does not have yet (by message id),
// unread; the read state of those already stored stays. Answers how many were added.
int StoreNewNews(const TUserPtr &user, const TNewsList &downloaded);
