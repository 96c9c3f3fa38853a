#pragma once
// Test support: compares a text with its golden file below tests/data; with the environment
// variable CARVELIN_UPDATE_GOLDEN=1 the file is written instead.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

inline void ExpectGoldenText(const QString& path, const QString& text)
{
    QFile file(path);
    if (qEnvironmentVariableIsSet("CARVELIN_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(file.readAll()).toStdString()) << path.toStdString();
}
