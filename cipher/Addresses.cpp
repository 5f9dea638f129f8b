// The maker's addresses exist only as stored codes; they are deciphered afresh
// at each use so the plain text never sits in the program.
#include "cipher/RsaLib.h"

#include "base/Ansi.h"
#include "cipher/StoredAddresses.h"

#include <iterator>

QString SiteAddress() {
    return FromAnsi(CipherText(CodesToText(SiteCodes, std::size(SiteCodes) - 1), SiteKey));
}

QString ContactAddress() {
    return FromAnsi(CipherText(CodesToText(ContactCodes, std::size(ContactCodes) - 1), ContactKey));
}

QString ContactMailbox() { return ContactAddress().mid(8, 14); }
QString ContactLocalPart() { return ContactAddress().mid(8, 6); }
QString ContactDomain() { return ContactAddress().mid(15, 7); }
