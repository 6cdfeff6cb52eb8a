#pragma once

namespace tessary {

// Hears which button of a category row the user chose.
class CategoryButtonResponder {
public:
    virtual ~CategoryButtonResponder() = default;
    virtual void categoryButtonSelected(int index) = 0;
};

} // namespace tessary
