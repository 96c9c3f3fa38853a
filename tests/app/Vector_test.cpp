/*
 * Checks Vector, an array whose index range may start at any number, through construction, growth,
 * removal, insertion, copying and faulty access. Make builds a vector from a list and Values reads
 * one back, so most expectations compare plain lists. A vector without elements is unallocated and
 * reports High() as 0 whatever its range was before, which the tests confirm after each way of
 * becoming empty. Faulty accesses do not stop the test: a recorder collects their reports, and the
 * count of reports grows from step to step.
 */
#include "app/Records.h"
#include "app/Vector.h"
#include "common/DialogScript.h"

#include <gtest/gtest.h>

namespace {

struct TTip {
    // The text a report shows as the object type. The default handle of -1 below lets a test tell
    // a constructed element from a zeroed one.
    static constexpr const char* VectorTypeName = "TCarvelin::BalloonTip";
    int handle = -1;
    bool closable = false;
};

std::vector<int> Values(const Vector<int>& v)
{
    std::vector<int> out;
    // High() is 0 for an empty vector, so with a low index of 0 or less the bounds alone would let
    // the loop in; IsAllocated() keeps it from making a faulty access.
    for (int i = v.Low(); v.IsAllocated() && i <= v.High(); ++i)
        out.push_back(v[i]);
    return out;
}

Vector<int> Make(int low, std::initializer_list<int> values)
{
    // Five values from 3 span 3 to 3 + 5 - 1 = 7. An empty list would give an inverted range and
    // so an unallocated vector.
    Vector<int> v(low, low + int(values.size()) - 1);
    int i = low;
    for (int x : values)
        v[i++] = x;
    return v;
}

TEST(Vector, ConstructionAndRanges)
{
    Vector<int> empty;
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.High(), 0);
    EXPECT_FALSE(empty.IsAllocated());

    Vector<int> ranged(3, 7);
    EXPECT_EQ(ranged.Count(), 5);
    EXPECT_EQ(ranged.Low(), 3);
    EXPECT_EQ(ranged.High(), 7);

    // A high index below the low one is no error, it just gives an empty vector.
    Vector<int> inverted(5, 4);
    EXPECT_FALSE(inverted.IsAllocated());
    EXPECT_EQ(inverted.High(), 0);
}

TEST(Vector, AppendStartsAtFirstIndexAndKeepsLow)
{
    Vector<int> v;
    ASSERT_TRUE(v.Append(10, 1));
    EXPECT_EQ(Values(v), (std::vector<int>{10}));
    EXPECT_EQ(v.Low(), 1);
    v.Append(20, 7); // first index only counts for an empty vector
    EXPECT_EQ(v.Low(), 1);
    EXPECT_EQ(v.High(), 2);
    EXPECT_EQ(Values(v), (std::vector<int>{10, 20}));

    Vector<int> five;
    // With no elements yet, the second argument becomes both ends of the range.
    five.Append(3, 5);
    EXPECT_EQ(five.Low(), 5);
    EXPECT_EQ(five.High(), 5);
    EXPECT_EQ(five[5], 3);
}

TEST(Vector, ResizeWithAndWithoutKeep)
{
    struct Case {
        int low, high;
        bool keep;
        bool result;
        std::vector<int> kept; // checked on the indices both ranges share (with keep)
    };
    // Elements are kept by index, not by position: after 1..3 becomes 2..4, index 2 still holds 2
    // and index 3 holds 3. The result says whether the range changed, so asking for 1..3 again
    // returns false.
    const Case cases[] = {
        {1, 5, true, true, {1, 2, 3}},
        {1, 2, true, true, {1, 2}},
        {2, 4, true, true, {2, 3}},
        {1, 3, false, false, {1, 2, 3}}, // same range: nothing changes, even without keep
        {1, 3, true, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // Each element equals its index, which lets the check below compare the two directly.
        Vector<int> v = Make(1, {1, 2, 3});
        EXPECT_EQ(v.Resize(c.low, c.high, c.keep), c.result) << c.low << ".." << c.high;
        EXPECT_EQ(v.Low(), c.result ? c.low : 1);
        EXPECT_EQ(v.High(), c.result ? c.high : 3);
        for (int index : c.kept)
            EXPECT_EQ(v[index], index) << "index " << index;
    }

    // New record elements are default-constructed.
    Vector<TSlidePos> slots(1, 1);
    slots[1] = TSlidePos(4, 9);
    slots.Resize(1, 3, true);
    EXPECT_EQ(slots[1], TSlidePos(4, 9));
    EXPECT_EQ(slots[3], TSlidePos());
}

TEST(Vector, Remove)
{
    // Removing index 2 moves 'c' down from 3 to 2; the low index stays and the high one drops by
    // one.
    Vector<int> v = Make(1, {'a', 'b', 'c'});
    EXPECT_TRUE(v.Remove(2));
    EXPECT_EQ(Values(v), (std::vector<int>{'a', 'c'}));
    EXPECT_EQ(v.High(), 2);
    EXPECT_FALSE(v.Remove(9));
    EXPECT_FALSE(v.Remove(0));
    EXPECT_EQ(v.Count(), 2);

    Vector<int> one = Make(4, {42});
    // Taking the last element frees the vector, and High() falls to 0, not to 3.
    EXPECT_TRUE(one.Remove(4));
    EXPECT_FALSE(one.IsAllocated());
    EXPECT_EQ(one.High(), 0);

    Vector<int> empty;
    EXPECT_FALSE(empty.Remove(1));
}

// InsertAfter(item, k): k from low - 1 to high; anything else, and a vector without elements,
// leaves the vector as it was.
TEST(Vector, InsertAfter)
{
    // The new item lands at k + 1 and the high index grows by one. With low -2 the values sit at
    // -2, -1 and 0, so k = -1 puts 7 between 20 and 30 and the range ends at 1.
    struct Case {
        const char* name;
        int low;
        std::vector<int> values;  // empty: an unallocated vector
        bool emptied;             // made empty by removing its only element
        int k;
        bool inserted;
        std::vector<int> after;
        int high;
    } cases[] = {
        {"front (k = low - 1)", 1, {10, 20, 30}, false, 0, true, {7, 10, 20, 30}, 4},
        {"top (k = high)", 1, {10, 20, 30}, false, 3, true, {10, 20, 30, 7}, 4},
        {"inside", 1, {10, 20, 30}, false, 1, true, {10, 7, 20, 30}, 4},
        {"inside, other low", -2, {10, 20, 30}, false, -1, true, {10, 20, 7, 30}, 1},
        {"below low - 1", 1, {10, 20, 30}, false, -1, false, {10, 20, 30}, 3},
        {"above high", 1, {10, 20, 30}, false, 4, false, {10, 20, 30}, 3},
        {"single element, front", 5, {1}, false, 4, true, {7, 1}, 6},
        {"unallocated", 1, {}, false, 0, false, {}, 0},
        {"unallocated, k = 1", 1, {}, false, 1, false, {}, 0},
        {"emptied by Remove", 1, {1}, true, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector<int> v;
        if (!c.values.empty()) {
            v.Resize(c.low, c.low + int(c.values.size()) - 1, false);
            for (size_t i = 0; i < c.values.size(); ++i)
                v[c.low + int(i)] = c.values[i];
        }
        // This vector once had elements, unlike the unallocated rows, yet must refuse the
        // insertion just as they do.
        if (c.emptied)
            v.Remove(v.Low());
        EXPECT_EQ(v.InsertAfter(7, c.k), c.inserted);
        EXPECT_EQ(Values(v), c.after);
        EXPECT_EQ(v.High(), c.high);
        if (!c.after.empty()) {
            EXPECT_EQ(v.Low(), c.low);
        }
    }

    // The item may be an element of the vector itself.
    Vector<int> v = Make(1, {1, 2, 3});
    // The argument refers to a place inside the block being rearranged, so its value 3 has to be
    // taken before the elements shift.
    EXPECT_TRUE(v.InsertAfter(v[3], 0));
    EXPECT_EQ(Values(v), (std::vector<int>{3, 1, 2, 3}));
}

TEST(Vector, CopyAssignAndSelfAssign)
{
    Vector<int> source = Make(3, {1, 2, 3, 4, 5});
    Vector<int> copy(source);
    EXPECT_EQ(copy.Low(), 3);
    EXPECT_EQ(copy.High(), 7);
    EXPECT_EQ(Values(copy), Values(source));
    copy[3] = 99;
    EXPECT_EQ(source[3], 1) << "a copy owns its own block";

    Vector<int> assigned = Make(1, {8});
    // The target takes over the source's range as well, from 1..1 to 3..7.
    assigned = source;
    EXPECT_EQ(Values(assigned), Values(source));

    // Source and target are one object here; an assignment that released its old block before
    // copying would lose the values.
    Vector<int>& alias = assigned;
    assigned = alias;
    EXPECT_EQ(Values(assigned), (std::vector<int>{1, 2, 3, 4, 5}));

    assigned = Vector<int>();
    EXPECT_FALSE(assigned.IsAllocated());
    EXPECT_EQ(assigned.High(), 0);
}

TEST(Vector, MaxAbs)
{
    EXPECT_EQ(Make(1, {3, -8, 5}).MaxAbs(), 8);
    EXPECT_EQ(Vector<int>().MaxAbs(), 0);
}

TEST(Vector, BadAccessReportsThroughTheFatalHandler)
{
    // Collects the reports, so execution goes on after each faulty access and several can be
    // checked in one test.
    FatalErrorRecorder recorder;

    Vector<int> empty;
    empty[1] = 5; // the write lands in an element that belongs to no vector
    // Stops the test on a wrong count, since the next lines index into the list.
    ASSERT_EQ(recorder.Reports().size(), 1);
    EXPECT_EQ(recorder.Reports()[0],
              QString::fromUtf8("Allokierungs-Fehler!\nZugriff auf nicht allokierten Vektor!\n"
                                "Objekt-Typ: int\nPointer: 0\nIndex-Bereich: 0 ... 0\n\n"));
    EXPECT_TRUE(FatalErrorRaised());
    EXPECT_FALSE(empty.IsAllocated());

    // 4 and 0 lie just outside either end of 1..3, so both bounds are tried.
    Vector<int> three(1, 3);
    (void)three[4];
    (void)three[0];
    ASSERT_EQ(recorder.Reports().size(), 3);
    // The address differs from run to run, so the expected text is built from Data(): upper-case
    // hex without a prefix. An unallocated vector shows 0 instead.
    const QString pointer = QString::number(reinterpret_cast<quintptr>(three.Data()), 16).toUpper();
    EXPECT_EQ(recorder.Reports()[1],
              QString::fromUtf8("Index-Bereichs-Fehler!\nGültiger Index-Bereich überschritten!\n"
                                "Objekt-Typ: int\nPointer: ") +
                  pointer +
                  QString::fromUtf8("\nGültiger Index-Bereich: 1 ... 3\nUngültiger Index: 4\n\n"));
    EXPECT_TRUE(recorder.Reports()[2].contains(QString::fromUtf8("Ungültiger Index: 0\n")));

    // Record types name themselves as declared.
    Vector<TTip> tips;
    EXPECT_EQ(tips[1].handle, -1) << "the stray element of a record is default-constructed";
    Vector<unsigned short> levels;
    (void)levels[2];
    // One report from the empty vector, two from the range 1..3 and one each from tips and levels.
    ASSERT_EQ(recorder.Reports().size(), 5);
    EXPECT_TRUE(recorder.Reports()[3].contains("Objekt-Typ: TCarvelin::BalloonTip\n"));
    EXPECT_TRUE(recorder.Reports()[4].contains("Objekt-Typ: unsigned short\n"));
}

} // namespace
