/*
 * Specialises QTest::toString for points and rectangles, so a failed comparison prints their
 * numbers, and declares all three geometry types as meta types for use in test tables.
 */
#pragma once

// Readable failure messages and data-table support for the geometry types.

#include "geometry/CGPoint.h"
#include "geometry/CGRect.h"
#include "geometry/CGSize.h"

#include <QByteArray>
#include <QMetaType>
#include <QTest>

Q_DECLARE_METATYPE(tavolet::CGPoint)
Q_DECLARE_METATYPE(tavolet::CGSize)
Q_DECLARE_METATYPE(tavolet::CGRect)

namespace QTest {

template <> inline char *toString(const tavolet::CGPoint &p)
{
    // QTest releases this text with delete[], which is what qstrdup's allocation needs.
    return qstrdup("(" + QByteArray::number(p.x) + ", " + QByteArray::number(p.y) + ")");
}

template <> inline char *toString(const tavolet::CGRect &r)
{
    return qstrdup("(" + QByteArray::number(r.minX()) + ", " + QByteArray::number(r.minY()) + ", "
        + QByteArray::number(r.width()) + ", " + QByteArray::number(r.height()) + ")");
}

} // namespace QTest
