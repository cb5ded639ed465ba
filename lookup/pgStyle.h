#pragma once

// How a word-search lookup is offered: a plain pick list, or with the search
// panel.
enum pgStyle { pgSingle, pgWordSearch };
