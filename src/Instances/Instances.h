#pragma once
// Every implementation of the capability interfaces, for callers that use several of them.

#include "Instances/Attachments.h"
#include "Instances/BranchConnections.h"
#include "Instances/LogMonoid.h"
#include "Instances/NodeInstances.h"
#include "Instances/NodeKinds.h"
#include "Instances/NodeStore.h"
#include "Instances/Orders.h"
#include "Instances/Reactions.h"
#include "Instances/Steps.h"
#include "Instances/Templating.h"
