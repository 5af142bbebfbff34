/*
 * applyLanguage builds one objectName map over root and the extra roots, then fills the controls
 * in a fixed order: the text bindings, then the captioned rows, then the status pictures, then the
 * list bindings. Each setter tries the object as the kinds of control that can show that text and
 * returns false for any other kind. The caller records that false as unsupported, and it records a
 * name absent from the map as missing. noteOnce keeps both report lists free of repeats, in the
 * order the names were first met.
 */
#include "widgets/apply_language.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QWidget>

#include "widgets/controls.h"

namespace orvo::widgets {

namespace {

using enum text::BindingTarget;

// The length is passed explicitly, so the view need not end in a null character.
QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The kinds are tried in this order, and the first cast that succeeds wins. Any other object gets
// no text and returns false.
bool setCaption(QObject* object, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        setGroupTitle(group, text);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
        // The open menu is a window of its own, read by this name.
        menu->setAccessibleName(nameFromCaption(text));
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(text);
    } else {
        return false;
    }
    return true;
}

// Any QWidget takes a tooltip. QAction is not a QWidget, so it is checked on its own.
bool setHint(QObject* object, const QString& text) {
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setToolTip(text);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setToolTip(text);
    } else {
        return false;
    }
    return true;
}

// Only widgets can carry an accessible name, so an action or a plain QObject returns false here.
bool setName(QObject* object, const QString& text) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return false;
    }
    widget->setAccessibleName(nameFromCaption(text));
    // The entry field of an editable list has the keyboard focus and is read in its place.
    if (auto* list = qobject_cast<QComboBox*>(widget); list != nullptr && list->lineEdit()) {
        list->lineEdit()->setAccessibleName(nameFromCaption(text));
    }
    return true;
}

bool setDescription(QObject* object, const QString& text) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return false;
    }
    widget->setAccessibleDescription(text);
    return true;
}

// The blocker lasts until return, so the clear, the refill and the reset of the index all run
// without signals. Index -1 undoes the first item that addItems would select in an empty list.
bool refill(QObject* object, const QStringList& items) {
    auto* list = qobject_cast<QComboBox*>(object);
    if (list == nullptr) {
        return false;
    }
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(-1);
    return true;
}

// One walk of the trees instead of a recursive search per binding.
QHash<QString, QObject*> objectsByName(QWidget* root, const QList<QObject*>& extraRoots) {
    // On a duplicate objectName, the first object met is kept and later ones are ignored. Objects
    // with an empty name are never entered.
    QHash<QString, QObject*> byName;
    auto add = [&byName](QObject* object) {
        if (!object->objectName().isEmpty() && !byName.contains(object->objectName())) {
            byName.insert(object->objectName(), object);
        }
    };
    QList<QObject*> roots = extraRoots;
    // Root goes first, so its tree wins a name clash with an extra root. Null roots are skipped,
    // so root itself may be null.
    roots.prepend(root);
    for (QObject* top : roots) {
        if (top == nullptr) {
            continue;
        }
        add(top);
        // findChildren searches recursively, so one call reaches every descendant of top.
        for (QObject* child : top->findChildren<QObject*>()) {
            add(child);
        }
    }
    return byName;
}

// A linear search keeps each name once, at the place it was first reported.
void noteOnce(QStringList& list, const QString& name) {
    if (!list.contains(name)) {
        list.append(name);
    }
}

// A row's input is named by its caption and labelled by it too: on some platforms a screen
// reader reads a list by its current item and takes the caption from the label relation.
void nameCaptionedRows(const QHash<QString, QObject*>& byName, const text::Catalogue& catalogue,
                       LanguageApplyReport& report) {
    // Both words are looked up once and reused for every row.
    const QString applyWord = catalogue.text(text::kApplyNameKey);
    const QString resultWord = catalogue.text(text::kStatusNameKey);
    for (const text::CaptionedRow& row : text::captionedRows()) {
        const QString captionName = toQString(row.caption);
        const std::string_view key = text::captionKeyOf(row.caption);
        // A caption with no catalogue key is reported once under the caption's objectName, and
        // none of its row's controls get a name.
        if (key.empty()) {
            noteOnce(report.unsupportedObjects, captionName);
            continue;
        }
        const QString caption = nameFromCaption(catalogue.text(key));
        // For example, if the caption read "Speed:" and the apply word were "Apply", the input
        // would be named "Speed" and the apply button "Apply - Speed".
        const std::pair<std::string_view, QString> named[] = {
            {row.input, caption},
            {row.apply, applyWord + QStringLiteral(" - ") + caption},
            {row.status, resultWord + QStringLiteral(" - ") + caption},
        };
        for (const auto& [object, name] : named) {
            // A row without an apply button or status picture leaves that entry empty; it is
            // skipped and not reported.
            if (object.empty()) {
                continue;
            }
            QObject* control = byName.value(toQString(object));
            if (control == nullptr) {
                noteOnce(report.missingObjects, toQString(object));
            } else if (!setName(control, name)) {
                noteOnce(report.unsupportedObjects, toQString(object));
            }
        }
        // The buddy is set only when the caption is a QLabel and the input a widget. An absent
        // caption is not reported here.
        auto* label = qobject_cast<QLabel*>(byName.value(captionName));
        auto* input = qobject_cast<QWidget*>(byName.value(toQString(row.input)));
        if (label != nullptr && input != nullptr) {
            label->setBuddy(input);
        }
    }
}

void describeStatusPictures(const QHash<QString, QObject*>& byName,
                            const text::Catalogue& catalogue) {
    const text::StatusTextKeys keys = text::statusTextKeys();
    const QString none = catalogue.text(keys.none);
    const QString done = catalogue.text(keys.done);
    const QString failed = catalogue.text(keys.failed);
    // This walks the map's values, so only pictures with a non-empty objectName, the first of each
    // name, get the words.
    for (QObject* object : byName) {
        if (auto* picture = qobject_cast<StatusImage*>(object)) {
            picture->setStatusTexts(none, done, failed);
        }
    }
}

}  // namespace

LanguageApplyReport applyLanguage(QWidget* root, const text::Catalogue& catalogue,
                                  const QList<QObject*>& extraRoots) {
    LanguageApplyReport report;
    const auto byName = objectsByName(root, extraRoots);

    for (const text::TextBinding& binding : text::textBindings()) {
        const QString name = toQString(binding.object);
        // A window title needs no lookup and goes to root's top-level window. With a null root it
        // is dropped and not reported.
        if (binding.target == WindowTitle) {
            if (root != nullptr) {
                root->window()->setWindowTitle(catalogue.text(binding.key));
            }
            continue;
        }
        QObject* object = byName.value(name);
        if (object == nullptr) {
            noteOnce(report.missingObjects, name);
            continue;
        }
        bool applied = false;
        switch (binding.target) {
            case Caption:
                applied = setCaption(object, catalogue.text(binding.key));
                break;
            case BlankCaption:
                // A single blank is set, not empty text.
                applied = setCaption(object, QStringLiteral(" "));
                break;
            case Hint:
                applied = setHint(object, catalogue.text(binding.key));
                break;
            case Name:
                applied = setName(object, catalogue.text(binding.key));
                break;
            case Description:
                applied = setDescription(object, catalogue.text(binding.key));
                break;
            // Window titles were handled above and never reach this switch.
            case WindowTitle:
                break;
        }
        if (!applied) {
            noteOnce(report.unsupportedObjects, name);
        }
    }

    // This runs after the Name bindings, so a row's names overwrite any bound name on the same
    // control.
    nameCaptionedRows(byName, catalogue, report);
    describeStatusPictures(byName, catalogue);

    // Lists are refilled last, after all names and descriptions are set.
    for (const text::ListBinding& binding : text::listBindings()) {
        const QString name = toQString(binding.object);
        QObject* object = byName.value(name);
        if (object == nullptr) {
            noteOnce(report.missingObjects, name);
        } else if (!refill(object, catalogue.texts(binding.itemKeys))) {
            noteOnce(report.unsupportedObjects, name);
        }
    }
    return report;
}

}  // namespace orvo::widgets
