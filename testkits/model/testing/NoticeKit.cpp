/*
 * Keeps one shared pass of each type, built on first call and returned by reference.
 */
#include "model/testing/NoticeKit.h"

namespace KwM::Game::Testing {

const ViewPass& NoticeKit::ForViews()
{
    static const ViewPass pass;
    return pass;
}

const ListeningPass& NoticeKit::ForListeners()
{
    static const ListeningPass pass;
    return pass;
}

}  // namespace KwM::Game::Testing
