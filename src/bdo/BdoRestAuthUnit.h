#pragma once

#include "BdoApiRestDTOUnit.h"
#include "BdoRestBaseUnit.h"

#include <memory>

// The authorisation requests: the places of business an API key may act for
// and a token for one of them. They carry the key in the body, no token.
class TBdoRestAuth : public TBdoRestBase
{
public:
    // A failure sets the page's error flag and its response's code and
    // text; the items read so far stay.
    std::unique_ptr<TEupDTO> GetEupList(const QString &clientId, const QString &clientSecret,
                                        const TKeoSearchParam &param);
    // Value holds the token, ExpiresIn its lifetime.
    std::unique_ptr<TBdoTokenResponse> GenerateEupAccessToken(const QString &eupId, const QString &clientId,
                                                              const QString &clientSecret);
};
