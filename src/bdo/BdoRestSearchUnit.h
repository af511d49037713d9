#pragma once

#include "BdoApiRestDTOUnit.h"
#include "BdoRestBaseUnit.h"

#include <memory>

// The register searches: a company or a place of business by its BDO id,
// companies by a free query and the places of business of one company.
class TBdoRestSearch : public TBdoRestBase
{
public:
    std::unique_ptr<TBdoCompanyResponse> GetCompanyById(const QString &companyId, const QString &token);
    // An empty reply (an id BDO does not know) gives a place named
    // "Niedostępny w BDO" with the id asked for.
    std::unique_ptr<TBdoDepartmentResponse> GetEupById(const QString &eupId, const QString &token);
    std::unique_ptr<TBdoCompanyListResponse> SearchCompany(const QString &query, const QString &token);
    std::unique_ptr<TBdoDepartmentListResponse> SearchCompanyEups(const QString &query, const QString &companyId,
                                                                  const QString &token);
};

// The place-of-business query as that search expects it: ASCII letters,
// digits and ! $ ' ( ) * - . @ _ as they are, a blank as "+", every other
// UTF-8 byte as "%" and two lower-case hexadecimal digits.
QString FormEncodeQuery(const QString &text);
