#pragma once
// Vector<T>: the program's array with an inclusive index range [low, high] chosen by its user
// (mostly starting at 1, so an index is a program number or a row as the user sees it).
// Every element access is checked; a bad access is a program fault that ends the program
// through ReportFatalError (see FatalError.h).

#include "app/FatalError.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <new>
#include <typeinfo>
#include <utility>

// The element type's name as the range report shows it. Records nested in a class declare
//   static constexpr const char* VectorTypeName = "TCarvelin::BalloonTip";
// Plain types are named here; anything else falls back to the compiler's demangled name.
template <typename T, typename = void>
struct TVectorTypeName {
    static QString Get()
    {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        QString result = QString::fromLatin1(status == 0 && name ? name : typeid(T).name());
        std::free(name);
        return result;
    }
};
template <typename T>
struct TVectorTypeName<T, std::void_t<decltype(T::VectorTypeName)>> {
    static QString Get() { return QString::fromLatin1(T::VectorTypeName); }
};
#define CVL_VECTOR_TYPE_NAME(type, text)                                                          \
    template <> struct TVectorTypeName<type> {                                                     \
        static QString Get() { return QStringLiteral(text); }                                      \
    };
CVL_VECTOR_TYPE_NAME(int, "int")
CVL_VECTOR_TYPE_NAME(double, "double")
CVL_VECTOR_TYPE_NAME(unsigned short, "unsigned short")
CVL_VECTOR_TYPE_NAME(unsigned char, "unsigned char")
CVL_VECTOR_TYPE_NAME(unsigned int, "unsigned int")
#undef CVL_VECTOR_TYPE_NAME

template <typename T>
class Vector {
public:
    Vector() = default;

    Vector(int low, int high)
    {
        if (high >= low)
            Allocate(low, high);
    }

    Vector(const Vector& other) { CopyFrom(other); }

    virtual ~Vector() { delete[] block_; }

    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }

    int Count() const { return block_ ? high_ - low_ + 1 : 0; }
    int Low() const { return block_ ? low_ : 0; }
    int High() const { return block_ ? high_ : 0; }
    bool IsAllocated() const { return block_ != nullptr; }

    // The element block; element Low() lies at Data()[0]. With low = 0 this is the plain array
    // that calls wanting a C array are given.
    T* Data() { return block_; }
    const T* Data() const { return block_; }

    T& operator[](int index)
    {
        if (block_ && index >= low_ && index <= high_)
            return block_[index - low_];
        RangeError(index);
        return Stray();
    }
    const T& operator[](int index) const { return const_cast<Vector&>(*this)[index]; }

    // Appends value after the last element; an empty vector starts at firstIndex.
    bool Append(const T& value, int firstIndex)
    {
        if (block_) {
            if (!Resize(low_, high_ + 1, true))
                return false;
        } else if (!Resize(firstIndex, firstIndex, false)) {
            return false;
        }
        block_[high_ - low_] = value;
        return true;
    }

    // New range low..high; with keep, elements whose index lies in both ranges keep their
    // index and value. False when the range is already held or no block can be made.
    bool Resize(int low, int high, bool keep)
    {
        if (high < low)
            return false;
        if (block_ && low == low_ && high == high_)
            return false;
        T* fresh = new (std::nothrow) T[static_cast<size_t>(high) - low + 1];
        if (!fresh)
            return false;
        if (keep && block_) {
            const int from = std::max(low, low_), to = std::min(high, high_);
            for (int i = from; i <= to; ++i)
                fresh[i - low] = std::move(block_[i - low_]);
        }
        delete[] block_;
        block_ = fresh;
        low_ = low;
        high_ = high;
        return true;
    }

    // Grows the range by one at the top, moves the elements k+1 .. high up by one and stores a
    // copy of item at k+1; k runs from low - 1 (insert at the front) to high. An unallocated or
    // empty vector or any other k is left unchanged (false).
    bool InsertAfter(const T& item, int k)
    {
        if (!block_ || k < low_ - 1 || k > high_)
            return false;
        const T copy = item;  // item may be an element of this vector
        if (!Resize(low_, high_ + 1, true))
            return false;
        for (int i = high_; i > k + 1; --i)
            block_[i - low_] = std::move(block_[i - 1 - low_]);
        block_[k + 1 - low_] = copy;
        return true;
    }

    // Removes element index; the elements above move down by one. No fault on a bad index.
    bool Remove(int index)
    {
        if (!block_ || index < low_ || index > high_)
            return false;
        if (low_ == high_) {
            Clear();
            return true;
        }
        for (int i = index; i < high_; ++i)
            block_[i - low_] = std::move(block_[i + 1 - low_]);
        Resize(low_, high_ - 1, true);
        return true;
    }

    void Clear()
    {
        delete[] block_;
        block_ = nullptr;
        low_ = high_ = 0;
    }

    // Greatest absolute value of the elements (number vectors); 0 when empty.
    T MaxAbs() const
    {
        T result = 0;
        for (int i = 0; block_ && i < Count(); ++i) {
            const T v = block_[i] < 0 ? -block_[i] : block_[i];
            if (v > result)
                result = v;
        }
        return result;
    }

    // The fatal report of a bad access (text as the user sees it).
    QString RangeErrorReport(int index) const
    {
        const QString type = TVectorTypeName<T>::Get();
        const QString pointer =
            QString::number(reinterpret_cast<quintptr>(block_), 16).toUpper();
        if (!block_)
            return QStringLiteral("Allokierungs-Fehler!\n") +
                   QStringLiteral("Zugriff auf nicht allokierten Vektor!\n") +
                   QStringLiteral("Objekt-Typ: ") + type + QStringLiteral("\n") +
                   QStringLiteral("Pointer: ") + pointer + QStringLiteral("\n") +
                   QStringLiteral("Index-Bereich: ") + QString::number(low_) +
                   QStringLiteral(" ... ") + QString::number(high_) + QStringLiteral("\n\n");
        return QStringLiteral("Index-Bereichs-Fehler!\n") +
               QString::fromUtf8("Gültiger Index-Bereich überschritten!\n") +
               QStringLiteral("Objekt-Typ: ") + type + QStringLiteral("\n") +
               QStringLiteral("Pointer: ") + pointer + QStringLiteral("\n") +
               QString::fromUtf8("Gültiger Index-Bereich: ") + QString::number(low_) +
               QStringLiteral(" ... ") + QString::number(high_) + QStringLiteral("\n") +
               QString::fromUtf8("Ungültiger Index: ") + QString::number(index) +
               QStringLiteral("\n\n");
    }

private:
    void Allocate(int low, int high)
    {
        block_ = new T[static_cast<size_t>(high) - low + 1];
        low_ = low;
        high_ = high;
    }

    void CopyFrom(const Vector& other)
    {
        if (!other.block_ || other.high_ < other.low_)
            return;
        Allocate(other.low_, other.high_);
        for (int i = 0; i < Count(); ++i)
            block_[i] = other.block_[i];
    }

    void RangeError(int index) const { ReportFatalError(RangeErrorReport(index)); }

    // What a failed access hands back: an element that belongs to no vector.
    static T& Stray()
    {
        static thread_local T stray{};
        stray = T{};
        return stray;
    }

    int low_ = 0;
    int high_ = 0;
    T* block_ = nullptr;
};
