#include "import/ImportWrite.h"
#include "import/PreviousStore.h"
#include "platform/db/Database.h"

namespace tessary::import {

std::optional<QString> writeImport(db::Database& database, const std::function<void()>& body)
{
    database.beginWrite();
    try {
        body();
    } catch (const StoreReadError& failure) {
        database.cancelWrite();
        return QString::fromUtf8(failure.what());
    } catch (const db::Error& failure) {
        database.cancelWrite();
        return QString::fromUtf8(failure.what());
    }
    database.commitWrite();
    return std::nullopt;
}

} // namespace tessary::import
