#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace tezra::reporting {

// What a section routine sees and may change while its section is laid out. Changes hold
// for that one printing of the section; the next printing starts again from the texts the
// program set and the definition's own.
class SectionContext {
public:
    virtual ~SectionContext() = default;
    // The number of the page being laid out, 1 for the first.
    virtual int pageNumber() const = 0;
    // The text a named text item shows now: set by the program or a routine, else its own.
    virtual QString text(const QString &itemName) const = 0;
    // The value of a named average item; none when no row holds a value (or no such item).
    virtual std::optional<double> average(const QString &itemName) const = 0;
    virtual void setText(const QString &itemName, const QString &text) = 0;
    // Gives a picture item the picture of a file; when the file cannot be loaded the item
    // shows the picture of its definition.
    virtual void setPicture(const QString &itemName, const QString &filePath) = 0;
    // Leaves an item out of this printing of the section; its place stays blank.
    virtual void hide(const QString &itemName) = 0;
};

using SectionHook = std::function<void(SectionContext &)>;

// The section routines a feature registers by name for its definitions (the logo of the
// single-course lists, the success percentages). A definition that names a routine missing
// here does not load.
class ReportHooks {
public:
    void add(const QString &name, SectionHook hook) { hooks_.insert(name, std::move(hook)); }
    bool contains(const QString &name) const { return hooks_.contains(name); }
    // The routine of that name, or nullptr.
    const SectionHook *find(const QString &name) const
    {
        const auto it = hooks_.constFind(name);
        return it == hooks_.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<QString, SectionHook> hooks_;
};

} // namespace tezra::reporting
