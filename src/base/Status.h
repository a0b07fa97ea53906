#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tezra {

// The outcome of an operation that can fail: ok, or a message saying what failed.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status success() { return Status(); }
    static Status failure(QString message) { return Status(std::move(message), true); }
    // A failure because another program holds what was asked for; trying again later may work.
    static Status busy(QString message)
    {
        Status s(std::move(message), true);
        s.busy_ = true;
        return s;
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return message_; }
    bool isBusy() const { return busy_; }

    // Marks a result as deliberately ignored, where a step may fail and the caller goes on.
    void ignore() const {}

private:
    Status(QString message, bool failed) : message_(std::move(message)), failed_(failed) {}
    QString message_;
    bool failed_ = false;
    bool busy_ = false;
};

// A value, or the message saying why there is none.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status status) : status_(std::move(status)) {}
    static Result failure(QString message) { return Result(Status::failure(std::move(message))); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return status_.message(); }
    Status status() const { return ok() ? Status::success() : status_; }

    T &value() { return *value_; }
    const T &value() const { return *value_; }
    T *operator->() { return &*value_; }
    const T *operator->() const { return &*value_; }
    T &operator*() { return *value_; }
    T take() { return std::move(*value_); }

private:
    std::optional<T> value_;
    Status status_ = Status::failure(QString());
};

} // namespace tezra
