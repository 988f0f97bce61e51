// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/modal_observer.cpp: the registered modal observer.
#include "platform/pm/core/modal_observer.h"

#include <atomic>

namespace pm {

namespace {

std::atomic<ModalObserver*> g_observer{nullptr};

}  // namespace

void SetModalObserver(ModalObserver* observer) { g_observer.store(observer); }

ModalObserver* CurrentModalObserver() { return g_observer.load(); }

}  // namespace pm
