// replaced as the package grows
