#pragma once
#include <QtCore>
#include <gtest/gtest.h>
