#pragma once
// A data module on a test host database, as DBSync leaves it: Database1 holds the connection.
#include <gtest/gtest.h>

#include <memory>

#include "U_Datamodule_Library.h"
#include "host_database.h"
#include "platform/ui/testing/scripted.h"

class LibraryTest : public ::testing::Test {
protected:
    // Before any member of a derived fixture: the test kit's own scripted services come first.
    LibraryTest() { ui::testkit::ensureApp(); }
    void SetUp() override {
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        module_->Database1.adopt(&db_.connection());
    }
    void TearDown() override { module_.reset(); }

    db::Database& database() { return module_->Database1; }

    testsupport::HostDatabase db_;
    std::unique_ptr<TDataModule_Library> module_;
};
