#pragma once

// Which control shows which catalogue text, which lists are refilled with which items, and which
// names and descriptions a screen reader reads for each control. The tables name controls by
// objectName, so they can list every control of every page before all pages exist;
// widgets/apply_language.h puts the texts into the controls.

#include <span>
#include <string_view>

#include "text/catalogue.h"

namespace orvo::text {

enum class BindingTarget {
    Caption,       // button or label text, group box title, menu item or menu title
    Hint,          // tool tip
    WindowTitle,   // caption of the window that holds the root; the object name is informative
    BlankCaption,  // a single blank, no catalogue key
    Name,          // accessible name, for a control whose caption is missing or not its own
    Description,   // accessible description, read after the name
};

struct TextBinding {
    std::string_view object;
    BindingTarget target;
    std::string_view key;  // empty for BlankCaption
};

// A selection list that is emptied and refilled with these items, in this order. The position
// in the list is what the pages store and compare, so the order matters.
struct ListBinding {
    std::string_view object;
    std::span<const std::string_view> itemKeys;
};

// A parameter row: its caption label names the row's input, and names its apply button and its
// status picture after the caption ("Apply - counts per revolution"), so each row's controls
// read apart from every other row's. Apply and status are empty where the row has none.
struct CaptionedRow {
    std::string_view caption;  // a label bound to a Caption text
    std::string_view input;    // the list or entry field of the row
    std::string_view apply;
    std::string_view status;
};

// The words a status picture's description says for each of its states.
struct StatusTextKeys {
    std::string_view none;
    std::string_view done;
    std::string_view failed;
};

// The accessible name of an apply button or a status picture: one of these, " - ", the caption.
inline constexpr std::string_view kApplyNameKey = "TxtNameApply";
inline constexpr std::string_view kStatusNameKey = "TxtNameResult";

std::span<const TextBinding> textBindings();
std::span<const ListBinding> listBindings();
std::span<const CaptionedRow> captionedRows();
StatusTextKeys statusTextKeys();
// The key of the Caption binding of an object, or an empty view when it has none.
std::string_view captionKeyOf(std::string_view object);

}  // namespace orvo::text
