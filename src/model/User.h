#pragma once
#include "model/BaseObject.h"

namespace tessary {

// A person of an account, kept in the stored schema only: the application never makes one.
class User : public BaseObject {
public:
    struct F : BaseObject::F {
        enum : int { name = BaseObject::F::count, lowercaseName, isMe, authToken, count };
    };
    static const db::ClassSchema& schema();

    User() : BaseObject(schema()) {}
    explicit User(db::LoadTag tag) : BaseObject(schema(), tag) {}

    QString name() const { return getString(F::name); }
    void setName(const QString& name) { setString(F::name, name); }
    QString lowercaseName() const { return getString(F::lowercaseName); }
    void setLowercaseName(const QString& name) { setString(F::lowercaseName, name); }
    bool isMe() const { return getBool(F::isMe); }
    void setIsMe(bool me) { setBool(F::isMe, me); }
    // A secret: never written to the console or shown.
    QString authToken() const { return getString(F::authToken); }
    void setAuthToken(const QString& token) { setString(F::authToken, token); }
};

} // namespace tessary
