#pragma once
#include <QString>

namespace tessary {

// The file name first proposed for an exported template.
class TemplateExportName {
public:
    // The template's name made safe as one file name: path separators and control characters
    // become "-", leading dots and blanks go, and nothing left gives "Template".
    static QString proposedFileName(const QString& templateName);
};

} // namespace tessary
